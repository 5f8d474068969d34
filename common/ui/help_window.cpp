#include "ui/help_window.h"

#include "core/pelmora_error.h"
#include "core/program_folder.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Custom value of the collection that names the help file registered in it, with its size and time.
const QString kRegisteredBookKey = u"PelmoraRegisteredBook"_s;

QString OpenErrorText(const QString &helpFile)
{
    return u"ヘルプファイル %1 を開けません。"_s.arg(QDir::toNativeSeparators(helpFile));
}

// The collection is private to the program and rebuilt from the .qch whenever that file changes.
QString CollectionFilePath(const QString &helpFile)
{
    const QString name = QFileInfo(helpFile).completeBaseName() + u".qhc"_s;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        const QString folder = cache + u"/Kestrane/Pelmora"_s;
        if (QDir().mkpath(folder))
            return folder + u'/' + name;
    }
    return QDir::temp().filePath(name);
}

void RegisterBook(const QString &collectionFile, const QString &helpFile)
{
    const QFileInfo info(helpFile);
    const QString stamp = u"%1|%2|%3"_s.arg(info.absoluteFilePath())
                              .arg(info.size())
                              .arg(info.lastModified().toMSecsSinceEpoch());
    QHelpEngineCore core(collectionFile);
    core.setReadOnly(false);
    if (!core.setupData())
        throw EGeneralError(OpenErrorText(helpFile));
    const QStringList registered = core.registeredDocumentations();
    if (registered.size() == 1 && core.customValue(kRegisteredBookKey).toString() == stamp)
        return;
    for (const QString &name : registered)
        core.unregisterDocumentation(name);
    if (!core.registerDocumentation(helpFile))
        throw EGeneralError(OpenErrorText(helpFile));
    core.setCustomValue(kRegisteredBookKey, stamp);
}

// Reads the book's pages, style sheet and pictures out of the help engine.
class THelpBrowser final : public QTextBrowser
{
public:
    THelpBrowser(QHelpEngineCore *engine, QWidget *parent)
        : QTextBrowser(parent)
        , m_engine(engine)
    {
    }

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme() == u"qthelp")
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngineCore *m_engine;
};

class TFormHelp final : public QWidget
{
public:
    explicit TFormHelp(const QString &helpFile);

    const QString &HelpFile() const { return m_helpFile; }
    QUrl StartUrl() const;
    QUrl TopicUrl(int topic) const;
    void Open(QWidget *parent, const QUrl &url);

private:
    void SelectInContents(const QUrl &url);
    QWidget *BuildSearchPage();
    void StartSearch();
    void ShowSearchResults(int count);
    void FitContentsColumn();

    QString m_helpFile;
    QString m_namespace;
    QHelpEngine *m_engine = nullptr;
    QHelpContentWidget *m_contents = nullptr;
    THelpBrowser *m_browser = nullptr;
    QSplitter *m_splitter = nullptr;
    QTabWidget *m_side = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QListWidget *m_searchResults = nullptr;
    QLabel *m_searchStatus = nullptr;
    bool m_indexing = false;
    bool m_searchWaiting = false; // asked while the index was still being built
    bool m_prefixSearch = false;  // the second try, with each word as the start of a longer one
    bool m_placed = false;
};

TFormHelp::TFormHelp(const QString &helpFile)
    : m_helpFile(helpFile)
{
    const QString collectionFile = CollectionFilePath(helpFile);
    RegisterBook(collectionFile, helpFile);
    m_engine = new QHelpEngine(collectionFile, this);
    if (!m_engine->setupData() || m_engine->registeredDocumentations().isEmpty())
        throw EGeneralError(OpenErrorText(helpFile));
    m_namespace = m_engine->registeredDocumentations().constFirst();

    setObjectName(u"FormHelp"_s);
    // A help window left open must not keep the program running once its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 640);

    m_browser = new THelpBrowser(m_engine, this);
    m_browser->setObjectName(u"TextBrowserHelp"_s);
    m_browser->setOpenExternalLinks(true);

    m_contents = m_engine->contentWidget();
    m_contents->setObjectName(u"HelpContentWidget"_s);

    auto *toolBar = new QToolBar(this);
    QAction *back = toolBar->addAction(u"戻る"_s, m_browser, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction *forward = toolBar->addAction(u"進む"_s, m_browser, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    toolBar->addAction(u"目次"_s, this, [this] { m_browser->setSource(StartUrl()); });

    m_side = new QTabWidget(this);
    m_side->setObjectName(u"TabHelpSide"_s);
    m_side->addTab(m_contents, u"目次(&C)"_s);
    m_side->addTab(BuildSearchPage(), u"検索(&S)"_s);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_side);
    m_splitter->addWidget(m_browser);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({250, 650});
    connect(m_side, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            m_searchEdit->setFocus();
    });
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_side->setCurrentIndex(1);
        m_searchEdit->selectAll();
    });

    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setObjectName(u"closeShortcut"_s);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_splitter);

    // The content widget reports only activation (double click, Enter); a single click should open the page too.
    connect(m_contents, &QHelpContentWidget::linkActivated, m_browser,
            [this](const QUrl &url) { m_browser->setSource(url); });
    connect(m_contents, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (QHelpContentItem *item = m_engine->contentModel()->contentItemAt(index))
            m_browser->setSource(item->url());
    });
    // The table of contents is read in the background; it can show the current page only once it is there.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        m_contents->expandToDepth(0);
        FitContentsColumn();
        SelectInContents(m_browser->source());
    });
    connect(m_browser, &QTextBrowser::sourceChanged, this, &TFormHelp::SelectInContents);

    // The index lives beside the collection and is brought up to date with the book in the background.
    QHelpSearchEngine *search = m_engine->searchEngine();
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this] { m_indexing = true; });
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] {
        m_indexing = false;
        if (std::exchange(m_searchWaiting, false))
            StartSearch();
    });
    connect(search, &QHelpSearchEngine::searchingFinished, this, &TFormHelp::ShowSearchResults);
    m_indexing = true;
    search->reindexDocumentation();
}

QWidget *TFormHelp::BuildSearchPage()
{
    auto *page = new QWidget(this);
    m_searchEdit = new QLineEdit(page);
    m_searchEdit->setObjectName(u"EditHelpSearch"_s);
    m_searchEdit->setPlaceholderText(u"探す語を入力して Enter"_s);
    m_searchEdit->setClearButtonEnabled(true);
    m_searchStatus = new QLabel(page);
    m_searchStatus->setObjectName(u"LabelHelpSearch"_s);
    m_searchStatus->setWordWrap(true);
    m_searchResults = new QListWidget(page);
    m_searchResults->setObjectName(u"ListHelpSearchResults"_s);
    m_searchResults->setWordWrap(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_searchEdit);
    layout->addWidget(m_searchStatus);
    layout->addWidget(m_searchResults, 1);

    connect(m_searchEdit, &QLineEdit::returnPressed, this, &TFormHelp::StartSearch);
    const auto open = [this](QListWidgetItem *item) {
        if (item)
            m_browser->setSource(item->data(Qt::UserRole).toUrl());
    };
    connect(m_searchResults, &QListWidget::itemClicked, this, open);
    connect(m_searchResults, &QListWidget::itemActivated, this, open);
    return page;
}

void TFormHelp::StartSearch()
{
    const QString words = m_searchEdit->text().simplified();
    m_searchResults->clear();
    if (words.isEmpty()) {
        m_searchStatus->clear();
        return;
    }
    if (m_indexing) {
        m_searchWaiting = true;
        m_searchStatus->setText(u"索引を作成しています…"_s);
        return;
    }
    m_searchStatus->setText(u"検索しています…"_s);
    m_prefixSearch = false;
    m_engine->searchEngine()->search(words);
}

void TFormHelp::ShowSearchResults(int count)
{
    m_searchResults->clear();
    // Japanese runs without spaces are indexed as whole words: a part of one is found as a prefix only.
    if (count <= 0 && !m_prefixSearch) {
        m_prefixSearch = true;
        QStringList prefixes = m_searchEdit->text().simplified().split(u' ');
        for (QString &word : prefixes) {
            if (!word.endsWith(u'*'))
                word += u'*';
        }
        m_engine->searchEngine()->search(prefixes.join(u' '));
        return;
    }
    if (count <= 0) {
        m_searchStatus->setText(u"「%1」を含むページはありません。"_s.arg(m_searchEdit->text().simplified()));
        return;
    }
    m_searchStatus->setText(u"%1ページ見つかりました。"_s.arg(count));
    for (const QHelpSearchResult &result : m_engine->searchEngine()->searchResults(0, count)) {
        auto *item =
            new QListWidgetItem(result.title().isEmpty() ? result.url().toString() : result.title(), m_searchResults);
        item->setData(Qt::UserRole, result.url());
        // The snippet marks the words in HTML; the tip shows it as text.
        item->setToolTip(QTextDocumentFragment::fromHtml(result.snippet()).toPlainText());
    }
    m_searchResults->setCurrentRow(0);
}

void TFormHelp::FitContentsColumn()
{
    // The longest entry, indented as it shows, with the tab's and the list's frames and a scroll bar beside it;
    // the page keeps at least half the window.
    int longest = 0;
    QStyleOptionViewItem option;
    option.initFrom(m_contents);
    for (QModelIndex index = m_contents->model()->index(0, 0); index.isValid(); index = m_contents->indexBelow(index)) {
        int depth = m_contents->rootIsDecorated() ? 1 : 0;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            ++depth;
        longest = qMax(longest,
                       depth * m_contents->indentation() + m_contents->itemDelegate()->sizeHint(option, index).width());
    }
    const int needed =
        longest + 2 * m_contents->frameWidth() + m_contents->verticalScrollBar()->sizeHint().width() + 16;
    const int total = qMax(m_splitter->width(), width());
    const int side = qBound(250, needed, total / 2);
    m_splitter->setSizes({side, total - side});
}

QUrl TFormHelp::StartUrl() const
{
    const QList<QHelpLink> links = m_engine->documentsForIdentifier(u"contents"_s);
    if (!links.isEmpty())
        return links.constFirst().url;
    return QUrl(u"qthelp://%1/doc/index.html"_s.arg(m_namespace));
}

QUrl TFormHelp::TopicUrl(int topic) const
{
    const QList<QHelpLink> links = m_engine->documentsForIdentifier(u"topic-%1"_s.arg(topic));
    return links.isEmpty() ? StartUrl() : links.constFirst().url;
}

void TFormHelp::Open(QWidget *parent, const QUrl &url)
{
    setWindowTitle(u"%1 ヘルプ"_s.arg(QGuiApplication::applicationDisplayName()));
    m_browser->setSource(url);

    // While a modal dialog runs, only windows transient for it take input; help opened from a dialog must.
    QWidget *modal = QApplication::activeModalWidget();
    winId();
    windowHandle()->setTransientParent(modal ? modal->windowHandle() : nullptr);

    if (!m_placed && parent) {
        move(parent->window()->frameGeometry().center() - rect().center());
        m_placed = true;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TFormHelp::SelectInContents(const QUrl &url)
{
    // Several entries may lead to one page; keep the one the user clicked.
    const QHelpContentItem *current = m_engine->contentModel()->contentItemAt(m_contents->currentIndex());
    if (current && current->url() == url)
        return;
    const QModelIndex index = m_contents->indexOf(url);
    if (index.isValid())
        m_contents->setCurrentIndex(index);
}

QPointer<TFormHelp> &HelpWindow()
{
    static QPointer<TFormHelp> window;
    return window;
}

TFormHelp &HelpWindowFor(const QString &helpFile)
{
    if (!QFileInfo(helpFile).isFile())
        throw EGeneralError(u"ヘルプファイル %1 が見つかりません。"_s.arg(QDir::toNativeSeparators(helpFile)));
    QPointer<TFormHelp> &window = HelpWindow();
    if (window && window->HelpFile() != helpFile)
        delete window.data();
    if (!window) {
        window = new TFormHelp(helpFile);
        static const bool cleanupConnected = [] {
            // Close the help engine's database before the application goes.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete HelpWindow().data(); });
            return true;
        }();
        Q_UNUSED(cleanupConnected);
    }
    return *window;
}

} // namespace

QString TPelmoraHelp::HelpFilePath()
{
    return TProgramFolder::FilePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + u".qch"_s);
}

void TPelmoraHelp::ShowContents(QWidget *parent)
{
    TFormHelp &window = HelpWindowFor(HelpFilePath());
    window.Open(parent, window.StartUrl());
}

void TPelmoraHelp::ShowTopic(QWidget *parent, int topic)
{
    TFormHelp &window = HelpWindowFor(HelpFilePath());
    window.Open(parent, window.TopicUrl(topic));
}

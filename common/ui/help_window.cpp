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
#include <QPointer>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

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

    QString m_helpFile;
    QString m_namespace;
    QHelpEngine *m_engine = nullptr;
    QHelpContentWidget *m_contents = nullptr;
    THelpBrowser *m_browser = nullptr;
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

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 650});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter);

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
        SelectInContents(m_browser->source());
    });
    connect(m_browser, &QTextBrowser::sourceChanged, this, &TFormHelp::SelectInContents);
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

#include "ui/html_tag_dialog.h"

#include "core/file_utility.h"
#include "core/pelmora_error.h"
#include "core/script_base.h"
#include "core/text_codec.h"
#include "ui/dialogs.h"
#include "ui/help_window.h"
#include "ui/run_command.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHelpTopicInstallation = 8;
constexpr int kHelpTopicDialog = 12;

// The memo holds each CR LF as one line break; a position in it maps back to the generated text so.
qsizetype TextOffset(const QString &text, int position)
{
    qsizetype offset = 0;
    for (int i = 0; i < position && offset < text.size(); ++i) {
        const bool crLf = text.at(offset) == u'\r' && offset + 1 < text.size() && text.at(offset + 1) == u'\n';
        offset += crLf ? 2 : 1;
    }
    return offset;
}

QString CodePointText(char32_t codePoint)
{
    return QString::number(quint32(codePoint), 16).toUpper().rightJustified(4, u'0');
}

} // namespace

TFormHtmlTag::TFormHtmlTag(QWidget *owner, const TPelmoraBase &generator)
    : QDialog(owner)
    , m_generator(generator)
{
    setObjectName(u"FormHtmlTag"_s);
    setWindowTitle(u"HTMLタグ作成"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ActionToolBar1 = new QToolBar(this);
    ActionToolBar1->setObjectName(u"ActionToolBar1"_s);
    ActionToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(ActionToolBar1);
    ActionFileSelectAll = AddToolAction(u"ActionFileSelectAll"_s, u"すべて選択"_s, u"すべて選択(&Z)"_s,
                                        u"HTMLタグをすべて選択します。"_s);
    ActionFileCopyToClipboard =
        AddToolAction(u"ActionFileCopyToClipboard"_s, u"クリップボードにコピー"_s, u"クリップボードにコピー(&Y)"_s,
                      u"選択されているHTMLタグをクリップボードにコピーします。"_s);
    ActionFileSaveTo = AddToolAction(u"ActionFileSaveTo"_s, u"ファイルに保存"_s, u"ファイルに保存(&W)"_s,
                                     u"HTMLタグをファイルに保存します。"_s);
    ActionFileSaveTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ActionFileSaveTo->setShortcutContext(Qt::WindowShortcut);
    ActionHelp = AddToolAction(u"ActionHelp"_s, u"設置方法"_s, u"設置方法(&X)"_s, u"設置方法を表示します。"_s);

    PanelEncoding = new QWidget(this);
    PanelEncoding->setObjectName(u"PanelEncoding"_s);
    auto *panelLayout = new QHBoxLayout(PanelEncoding);
    panelLayout->setContentsMargins(8, 4, 8, 4);
    auto *labelEncoding = new QLabel(u"文字コード(&E)"_s, PanelEncoding);
    labelEncoding->setObjectName(u"labelEncoding"_s);
    ComboBoxEncoding = new QComboBox(PanelEncoding);
    ComboBoxEncoding->setObjectName(u"ComboBoxEncoding"_s);
    ComboBoxEncoding->setEditable(false);
    ComboBoxEncoding->addItems({u"EUC-JP"_s, u"Shift_JIS"_s, u"UTF-8"_s});
    ComboBoxEncoding->setCurrentIndex(0);
    labelEncoding->setBuddy(ComboBoxEncoding);
    panelLayout->addWidget(labelEncoding);
    panelLayout->addWidget(ComboBoxEncoding);
    panelLayout->addStretch();
    layout->addWidget(PanelEncoding);

    MemoTag = new QPlainTextEdit(this);
    MemoTag->setObjectName(u"MemoTag"_s);
    MemoTag->setReadOnly(true);
    MemoTag->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoTag->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoTag->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoTag->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(MemoTag, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    auto *helpShortcut = new QShortcut(QKeySequence::HelpContents, this);
    helpShortcut->setObjectName(u"helpShortcut"_s);
    connect(helpShortcut, &QShortcut::activated, this,
            [this] { RunCommand(this, [this] { TPelmoraHelp::ShowTopic(this, kHelpTopicDialog); }); });

    connect(ComboBoxEncoding, &QComboBox::currentIndexChanged, this, &TFormHtmlTag::ComboBoxEncodingChange);
    connect(ActionFileSelectAll, &QAction::triggered, this, &TFormHtmlTag::ActionFileSelectAllExecute);
    connect(ActionFileCopyToClipboard, &QAction::triggered, this, &TFormHtmlTag::ActionFileCopyToClipboardExecute);
    connect(ActionFileSaveTo, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { ActionFileSaveToExecute(); }); });
    connect(ActionHelp, &QAction::triggered, this, [this] { RunCommand(this, [this] { ActionHelpExecute(); }); });

    ComboBoxEncodingChange();
    FitToTag();
}

int TFormHtmlTag::EncodingIndex() const
{
    return ComboBoxEncoding->currentIndex();
}

void TFormHtmlTag::SetEncodingIndex(int index)
{
    if (index >= 0 && index < ComboBoxEncoding->count())
        ComboBoxEncoding->setCurrentIndex(index);
}

void TFormHtmlTag::FitToTag()
{
    constexpr int shownLines = 12;
    const QFontMetrics metrics(MemoTag->font());
    const QStringList lines = m_tagText.split(u'\n').mid(0, shownLines);
    int textWidth = 0;
    for (const QString &line : lines)
        textWidth = qMax(textWidth, metrics.horizontalAdvance(QString(line).remove(u'\r')));
    // The memo's frame, margins and scroll bar around the text, and the bars above and below it.
    const int memoChrome = 2 * (MemoTag->frameWidth() + int(MemoTag->document()->documentMargin())) +
                           MemoTag->verticalScrollBar()->sizeHint().width() + 4;
    const int width = textWidth + memoChrome;
    const int height = int(lines.size()) * metrics.lineSpacing() + memoChrome +
                       MemoTag->horizontalScrollBar()->sizeHint().height() + ActionToolBar1->sizeHint().height() +
                       PanelEncoding->sizeHint().height() + StatusBar1->sizeHint().height();
    // The designed size at the least, and never beyond the screen.
    QSize size = QSize(442, 286).expandedTo(QSize(qMax(width, ActionToolBar1->sizeHint().width()), height));
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

QAction *TFormHtmlTag::AddToolAction(const QString &name, const QString &caption, const QString &buttonCaption,
                                     const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    // The button shows its own caption with the accelerator; a tool button would strip it from the text.
    action->setIconText(buttonCaption);
    action->setStatusTip(hint);
    action->setToolTip(hint);
    ActionToolBar1->addAction(action);
    return action;
}

bool TFormHtmlTag::event(QEvent *event)
{
    // A dialog has no main window to show hints; the tips of the buttons reach the dialog and go to its bar.
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TFormHtmlTag::ComboBoxEncodingChange()
{
    m_tagText = m_generator.MakeHtmlTag(ComboBoxEncoding->currentIndex());
    MemoTag->setPlainText(m_tagText);
}

void TFormHtmlTag::ActionFileSelectAllExecute()
{
    MemoTag->selectAll();
    MemoTag->setFocus();
    StatusBar1->showMessage(u"すべて選択しました。"_s);
}

void TFormHtmlTag::ActionFileCopyToClipboardExecute()
{
    const QTextCursor cursor = MemoTag->textCursor();
    if (cursor.hasSelection()) {
        // Copied from the generated text, so the line ends stay CR LF as they are saved.
        const qsizetype start = TextOffset(m_tagText, cursor.selectionStart());
        const qsizetype end = TextOffset(m_tagText, cursor.selectionEnd());
        QApplication::clipboard()->setText(m_tagText.mid(start, end - start));
    }
    StatusBar1->showMessage(u"クリップボードにコピーしました。"_s);
}

void TFormHtmlTag::ActionFileSaveToExecute()
{
    const QString fileName = TDialogs::GetSaveFileName(this, u"名前を付けて保存"_s, m_saveFolder,
                                                       u"HTMLファイル(*.htm*);;すべてのファイル(*.*)"_s, u"html"_s);
    if (fileName.isEmpty())
        return;

    const int index = ComboBoxEncoding->currentIndex();
    const TTextEncoding encoding = TPelmoraBase::GetTagFileEncoding(index);
    // The code page would put another character in its place: the user decides whether that will do.
    if (const std::optional<char32_t> lost = TTextCodec::FirstUnencodable(m_tagText, encoding)) {
        const QString question =
            u"文字「%1」(U+%2) は %3 で保存できません。保存すると別の文字に置き換わります。保存しますか？"_s.arg(
                QString::fromUcs4(&*lost, 1), CodePointText(*lost), ComboBoxEncoding->itemText(index));
        if (TDialogs::Question(this, question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) !=
            QMessageBox::Ok)
            return;
    }

    TFileUtility::WriteFile(fileName, TTextCodec::Encode(m_tagText, encoding));
    m_savedPath = fileName;
    m_saveFolder = QFileInfo(fileName).absolutePath();

    TDialogs::Information(this, u"ファイルに保存しました。"_s);
    OfferCommonScript(fileName);
}

void TFormHtmlTag::OfferCommonScript(const QString &tagPath)
{
    if (!m_tagText.contains(u"src=\"pelmora.js\""_s))
        return;
    const QDir folder = QFileInfo(tagPath).absoluteDir();
    const QString target = folder.filePath(u"pelmora.js"_s);
    if (QFileInfo::exists(target))
        return;
    if (TDialogs::Question(this,
                           u"保存したフォルダーに共通スクリプト pelmora.js がありません。"
                           u"ページと同じフォルダーにないと、ページは動きません。\n"
                           u"共通スクリプトもこのフォルダーに保存しますか？"_s,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    TFileUtility::WriteFile(target, TFileUtility::ReadFile(TPelmoraBase::GetCommonScriptPath()));
    StatusBar1->showMessage(u"共通スクリプトを保存しました。"_s);
}

void TFormHtmlTag::ActionHelpExecute()
{
    TPelmoraHelp::ShowTopic(this, kHelpTopicInstallation);
}

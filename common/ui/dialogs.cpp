#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QQueue>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

struct TDialogHooks
{
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QString> saveFileNames;
    QQueue<QString> openFileNames;
    QString lastMessage;
    QString lastStartPath;
};

TDialogHooks &Hooks()
{
    static TDialogHooks hooks;
    return hooks;
}

QMessageBox::StandardButton ShowMessage(QMessageBox::Icon icon, QWidget *parent, const QString &text,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    TDialogHooks &hooks = Hooks();
    hooks.lastMessage = text;
    if (!hooks.answers.isEmpty())
        return hooks.answers.dequeue();
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // Our own words, whether or not Qt's translations could be loaded.
    static const std::pair<QMessageBox::StandardButton, const char16_t *> captions[] = {
        {QMessageBox::Ok, u"OK"},     {QMessageBox::Cancel, u"キャンセル"}, {QMessageBox::Yes, u"はい"},
        {QMessageBox::No, u"いいえ"}, {QMessageBox::Save, u"保存(&S)"},     {QMessageBox::Discard, u"保存しない(&N)"},
    };
    for (const auto &[button, caption] : captions) {
        if (QAbstractButton *shown = box.button(button))
            shown->setText(QString::fromUtf16(caption));
    }
    return QMessageBox::StandardButton(box.exec());
}

QString RunFileDialog(QFileDialog::AcceptMode mode, QWidget *parent, const QString &caption, const QString &initialPath,
                      const QString &filter, const QString &defaultSuffix)
{
    const QString startPath = TDialogs::StartPath(initialPath);
    Hooks().lastStartPath = startPath;
    QQueue<QString> &next = mode == QFileDialog::AcceptSave ? Hooks().saveFileNames : Hooks().openFileNames;
    if (!next.isEmpty())
        return next.dequeue();
    QFileDialog dialog(parent, caption, startPath, filter);
    QList<QUrl> sidebar;
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::DocumentsLocation, QStandardPaths::DesktopLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            sidebar.append(QUrl::fromLocalFile(folder));
    }
    dialog.setSidebarUrls(sidebar);
    dialog.setAcceptMode(mode);
    // A name typed into the open dialog need not exist either: opening it starts a project bound to it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

void TDialogs::Warning(QWidget *parent, const QString &text)
{
    ShowMessage(QMessageBox::Warning, parent, text, QMessageBox::Ok, QMessageBox::Ok);
}

void TDialogs::Information(QWidget *parent, const QString &text)
{
    ShowMessage(QMessageBox::Information, parent, text, QMessageBox::Ok, QMessageBox::Ok);
}

void TDialogs::Critical(QWidget *parent, const QString &text)
{
    ShowMessage(QMessageBox::Critical, parent, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton TDialogs::Question(QWidget *parent, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return ShowMessage(QMessageBox::Question, parent, text, buttons, defaultButton);
}

QMessageBox::StandardButton TDialogs::AskToSaveChanges(QWidget *parent)
{
    return Question(parent, u"変更を保存しますか？"_s,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
}

QString TDialogs::StartPath(const QString &path)
{
    if (path.isEmpty())
        return TDialogs::DocumentsFolder();
    const QFileInfo info(path);
    if (info.isDir())
        return info.absoluteFilePath();
    // A bare name, or one whose folder has gone, is offered in the documents folder rather than wherever the
    // program happened to start.
    if (QFileInfo(path).isAbsolute() && info.dir().exists())
        return info.absoluteFilePath();
    return QDir(TDialogs::DocumentsFolder()).filePath(info.fileName());
}

QString TDialogs::DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString TDialogs::LastStartPath()
{
    return Hooks().lastStartPath;
}

QString TDialogs::GetSaveFileName(QWidget *parent, const QString &caption, const QString &initialPath,
                                  const QString &filter, const QString &defaultSuffix)
{
    return RunFileDialog(QFileDialog::AcceptSave, parent, caption, initialPath, filter, defaultSuffix);
}

QString TDialogs::GetOpenFileName(QWidget *parent, const QString &caption, const QString &initialPath,
                                  const QString &filter, const QString &defaultSuffix)
{
    return RunFileDialog(QFileDialog::AcceptOpen, parent, caption, initialPath, filter, defaultSuffix);
}

void TDialogs::SetNextAnswer(QMessageBox::StandardButton button)
{
    Hooks().answers.enqueue(button);
}

void TDialogs::SetNextSaveFileName(const QString &path)
{
    Hooks().saveFileNames.enqueue(path);
}

void TDialogs::SetNextOpenFileName(const QString &path)
{
    Hooks().openFileNames.enqueue(path);
}

QString TDialogs::LastMessage()
{
    return Hooks().lastMessage;
}

void TDialogs::ResetForTesting()
{
    Hooks() = TDialogHooks();
}

QHBoxLayout *MakeOkCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel, const QString &okName,
                             const QString &cancelName)
{
    ok = new QPushButton(u"OK"_s, dialog);
    ok->setObjectName(okName);
    ok->setDefault(true);
    cancel = new QPushButton(u"キャンセル"_s, dialog);
    cancel->setObjectName(cancelName);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

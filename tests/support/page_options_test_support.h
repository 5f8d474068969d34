#pragma once

// The page options both windows get from their frame, checked the same way in each.

#include "web_test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QTest>

#include "ui/dialogs.h"

// A new project's value, an edit that marks the caption and reaches the tag, the file (saved as path), the file's
// value shown again, and undo and redo across the saved state. mark is in the tag and key in the file while the box
// is checked. The window's own MakeScriptFromControls is compared with the program's MakeScriptFromProject.
template <typename Window>
void CheckPageOptionRoundTrip(Window *window, const QString &path, const QString &control, bool newChecked,
                              const QString &mark, const QString &key)
{
    const auto action = [window](const QString &name) { return RequireChild<QAction>(window, name); };
    auto *box = RequireChild<QCheckBox>(window, control);
    QVERIFY(!box->toolTip().isEmpty());
    QCOMPARE(box->isChecked(), newChecked);
    QCOMPARE(window->MakeScriptFromControls().MakeHtmlTag(2).contains(mark), newChecked);

    box->toggle();
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->MakeScriptFromControls().MakeHtmlTag(2).contains(mark), !newChecked);
    TDialogs::SetNextSaveFileName(path);
    action(QStringLiteral("ActionFileSaveAs"))->trigger();
    QVERIFY(!window->isWindowModified());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).contains(key), !newChecked);

    action(QStringLiteral("ActionFileNew"))->trigger();
    QCOMPARE(box->isChecked(), newChecked);
    TDialogs::SetNextOpenFileName(path);
    action(QStringLiteral("ActionFileOpen"))->trigger();
    QCOMPARE(box->isChecked(), !newChecked);
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->MakeScriptFromControls().MakeHtmlTag(2), MakeScriptFromProject(window->Project()).MakeHtmlTag(2));
    box->toggle();
    QVERIFY(window->isWindowModified());
    box->toggle();
    QVERIFY(!window->isWindowModified());
    // Undoable as the other controls: back to the saved state, then forward again.
    box->toggle();
    action(QStringLiteral("ActionEditUndo"))->trigger();
    QCOMPARE(box->isChecked(), !newChecked);
    QVERIFY(!window->isWindowModified());
    action(QStringLiteral("ActionEditRedo"))->trigger();
    QCOMPARE(box->isChecked(), newChecked);
    QVERIFY(window->isWindowModified());
}

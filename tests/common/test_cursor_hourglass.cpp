#include "ui/cursor_hourglass.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <stdexcept>

class TestCursorHourGlass : public QObject
{
    Q_OBJECT

private slots:
    void nestedObjectsRestoreInTurn();
    void restoresTheCursorBeforeIt();
    void restoresWhileAnErrorUnwinds();
};

namespace {
// The shape in effect, Qt::ArrowCursor standing for "no override".
Qt::CursorShape Shape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}
} // namespace

void TestCursorHourGlass::nestedObjectsRestoreInTurn()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        TCursorHourGlass outer;
        QCOMPARE(Shape(), Qt::WaitCursor);
        {
            TCursorHourGlass inner;
            QCOMPARE(Shape(), Qt::WaitCursor);
        }
        QCOMPARE(Shape(), Qt::WaitCursor); // the inner one gives back the hourglass
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestCursorHourGlass::restoresTheCursorBeforeIt()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        TCursorHourGlass outer;
        TCursorHourGlass inner;
        QCOMPARE(Shape(), Qt::WaitCursor);
    }
    QCOMPARE(Shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestCursorHourGlass::restoresWhileAnErrorUnwinds()
{
    try {
        TCursorHourGlass hourGlass;
        QCOMPARE(Shape(), Qt::WaitCursor);
        throw std::runtime_error("command failed");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestCursorHourGlass)
#include "test_cursor_hourglass.moc"

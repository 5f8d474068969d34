#include "rules/ui/quorvel_holiday_model.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

THolidayList Rules(const QStringList &comments)
{
    THolidayList list;
    for (const QString &comment : comments)
        list.append(TQuorvelHoliday(0, comment));
    return list;
}

QStringList Comments(const THolidayList &list)
{
    QStringList comments;
    for (const TQuorvelHoliday &rule : list)
        comments << rule.Comment;
    return comments;
}

using TEdit = std::function<void(THolidayListModel &)>;

} // namespace

Q_DECLARE_METATYPE(TEdit)

class TestHolidayListModel : public QObject
{
    Q_OBJECT

private slots:
    void edit_undoRedoGiveListAndRevisionBack_data();
    void edit_undoRedoGiveListAndRevisionBack();
    void steps_undoneInTurn_rowsMatchTheView();
    void reset_dropsTheHistory();
    void largeAppend_oneStepHoldingOneList();
};

void TestHolidayListModel::edit_undoRedoGiveListAndRevisionBack_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<TEdit>("edit");
    QTest::addColumn<QStringList>("after");
    const QStringList abcde{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
    QTest::newRow("one rule") << abcde << TEdit([](THolidayListModel &m) { m.Append(TQuorvelHoliday(1, u"x"_s)); })
                              << (abcde + QStringList{u"x"_s});
    QTest::newRow("a list shorter than the rules")
        << abcde << TEdit([](THolidayListModel &m) { m.Append(Rules({u"x"_s, u"y"_s})); })
        << (abcde + QStringList{u"x"_s, u"y"_s});
    QTest::newRow("a list longer than the rules")
        << QStringList{u"a"_s} << TEdit([](THolidayListModel &m) { m.Append(Rules({u"x"_s, u"y"_s, u"z"_s})); })
        << QStringList{u"a"_s, u"x"_s, u"y"_s, u"z"_s};
    QTest::newRow("into an empty list") << QStringList{}
                                        << TEdit([](THolidayListModel &m) { m.Append(Rules({u"x"_s})); })
                                        << QStringList{u"x"_s};
    QTest::newRow("replace") << abcde << TEdit([](THolidayListModel &m) { m.Replace(2, TQuorvelHoliday(0, u"x"_s)); })
                             << QStringList{u"a"_s, u"b"_s, u"x"_s, u"d"_s, u"e"_s};
    QTest::newRow("remove one") << abcde << TEdit([](THolidayListModel &m) { m.Remove(4); })
                                << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    QTest::newRow("remove rows apart, unsorted, twice named")
        << abcde << TEdit([](THolidayListModel &m) { m.Remove(QList<int>{4, 0, 2, 0}); })
        << QStringList{u"b"_s, u"d"_s};
    QTest::newRow("remove runs of neighbours") << abcde
                                               << TEdit([](THolidayListModel &m) { m.Remove(QList<int>{0, 1, 3, 4}); })
                                               << QStringList{u"c"_s};
    QTest::newRow("remove most: the rest copied out")
        << abcde << TEdit([](THolidayListModel &m) { m.Remove(QList<int>{1, 2, 3}); })
        << QStringList{u"a"_s, u"e"_s};
    QTest::newRow("remove all") << abcde << TEdit([](THolidayListModel &m) { m.Remove(QList<int>{0, 1, 2, 3, 4}); })
                                << QStringList{};
    QTest::newRow("replace all") << abcde << TEdit([](THolidayListModel &m) { m.ReplaceAll(Rules({u"x"_s})); })
                                 << QStringList{u"x"_s};
}

void TestHolidayListModel::edit_undoRedoGiveListAndRevisionBack()
{
    QFETCH(QStringList, start);
    QFETCH(TEdit, edit);
    QFETCH(QStringList, after);
    THolidayList list = Rules(start);
    THolidayListModel model(list, u"定休日"_s);
    QUndoStack stack;
    model.SetUndoStack(&stack);
    QSignalSpy edited(&model, &THolidayListModel::RulesEdited);
    const quint64 before = model.Revision();

    edit(model);
    QCOMPARE(Comments(list), after);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(model.rowCount(), after.size());
    const quint64 changed = model.Revision();
    QVERIFY(changed != before);

    stack.undo();
    QCOMPARE(Comments(list), start);
    QCOMPARE(model.rowCount(), start.size());
    QCOMPARE(model.Revision(), before);
    stack.redo();
    QCOMPARE(Comments(list), after);
    QCOMPARE(model.Revision(), changed);
    QCOMPARE(edited.count(), 3);

    // A new edit after an undo is a state of its own, even where it gives the same list.
    stack.undo();
    edit(model);
    QVERIFY(model.Revision() != changed);
    QVERIFY(model.Revision() != before);
}

void TestHolidayListModel::steps_undoneInTurn_rowsMatchTheView()
{
    THolidayList list = Rules({u"a"_s, u"b"_s, u"c"_s});
    THolidayListModel model(list, u"定休日"_s);
    QUndoStack stack;
    model.SetUndoStack(&stack);
    // The views learn every row the steps move; a model that told them wrongly fails these checks.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.Append(Rules({u"d"_s, u"e"_s}));
    model.Remove(QList<int>{0, 3});
    model.Replace(1, TQuorvelHoliday(0, u"x"_s));
    QCOMPARE(Comments(list), QStringList({u"b"_s, u"x"_s, u"e"_s}));
    stack.undo();
    stack.undo();
    QCOMPARE(Comments(list), QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
    QCOMPARE(removed.count(), 2); // a range per row apart
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(inserted.at(1).at(1).toInt(), 0);
    QCOMPARE(inserted.at(2).at(1).toInt(), 3);
    stack.undo();
    QCOMPARE(Comments(list), QStringList({u"a"_s, u"b"_s, u"c"_s}));
    QVERIFY(!stack.canUndo());

    // Without a stack the same edits are plain changes.
    THolidayList plain = Rules({u"a"_s});
    THolidayListModel unstacked(plain, u"定休日"_s);
    unstacked.Append(TQuorvelHoliday(0, u"b"_s));
    unstacked.Remove(0);
    QCOMPARE(Comments(plain), QStringList({u"b"_s}));
}

void TestHolidayListModel::reset_dropsTheHistory()
{
    THolidayList list = Rules({u"a"_s});
    THolidayListModel model(list, u"定休日"_s);
    QUndoStack stack;
    model.SetUndoStack(&stack);
    QSignalSpy edited(&model, &THolidayListModel::RulesEdited);
    model.Append(TQuorvelHoliday(0, u"b"_s));
    const quint64 appended = model.Revision();
    model.Reset([&] { list = Rules({u"z"_s}); });
    QCOMPARE(stack.count(), 0); // its steps were for rows that are gone
    QVERIFY(model.Revision() != appended);
    QCOMPARE(edited.count(), 1); // a project replaced is no edit
}

void TestHolidayListModel::largeAppend_oneStepHoldingOneList()
{
    constexpr int count = 200000;
    THolidayList list = Rules({u"a"_s});
    THolidayListModel model(list, u"定休日"_s);
    QUndoStack stack;
    model.SetUndoStack(&stack);
    THolidayList imported;
    imported.reserve(count + 1); // room for the rule before
    for (int i = 0; i < count; ++i)
        imported.append(TQuorvelHoliday(i % 7, QString()));
    const TQuorvelHoliday *block = imported.constData();
    model.Append(std::move(imported));
    QCOMPARE(list.size(), count + 1);
    QCOMPARE(stack.count(), 1);
    // The imported block became the list (the one rule before turned to its front): no second copy was made.
    QCOMPARE(list.constData(), block);
    stack.undo();
    QCOMPARE(Comments(list), QStringList({u"a"_s}));
    stack.redo();
    QCOMPARE(list.size(), count + 1);
    QCOMPARE(list.first().Comment, u"a"_s);
    QCOMPARE(list.last().DayOfWeek, (count - 1) % 7);
}

QTEST_GUILESS_MAIN(TestHolidayListModel)
#include "test_holiday_list_model.moc"

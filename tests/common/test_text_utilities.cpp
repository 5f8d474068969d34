#include "core/text_utilities.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextUtilities : public QObject
{
    Q_OBJECT

private slots:
    void replace_data();
    void replace();
    void removeLineBreaks();
    void trimTrailingLineBreaks_data();
    void trimTrailingLineBreaks();
    void isMatch_data();
    void isMatch();
    void isMatch_badPatternThrows();
    void splitLines_data();
    void splitLines();
    void trim_data();
    void trim();
};

void TestTextUtilities::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("expected");
    QTest::newRow("non-overlapping, even") << u"aaaa"_s << u"aa"_s << u"b"_s << true << u"bb"_s;
    QTest::newRow("non-overlapping, odd") << u"aaa"_s << u"aa"_s << u"b"_s << true << u"ba"_s;
    QTest::newRow("empty search") << u"abc"_s << QString() << u"x"_s << true << u"abc"_s;
    QTest::newRow("first only") << u"a.b.c"_s << u"."_s << u"-"_s << false << u"a-b.c"_s;
    QTest::newRow("case-sensitive") << u"ABC"_s << u"b"_s << u"x"_s << true << u"ABC"_s;
    QTest::newRow("replacement not searched again") << u"ab"_s << u"a"_s << u"aa"_s << true << u"aab"_s;
    QTest::newRow("empty text") << QString() << u"a"_s << u"b"_s << true << QString();
    QTest::newRow("kanji") << u"日本日本"_s << u"本"_s << u"々"_s << true << u"日々日々"_s;
}

void TestTextUtilities::replace()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(bool, all);
    QFETCH(QString, expected);
    const auto flags = all ? TStringUtility::TReplaceFlags(TStringUtility::rfReplaceAll)
                           : TStringUtility::TReplaceFlags(TStringUtility::rfIgnoreCase);
    QCOMPARE(TStringUtility::Replace(text, search, replacement, flags), expected);
}

void TestTextUtilities::removeLineBreaks()
{
    QCOMPARE(TStringUtility::RemoveLineBreaks(u"one\r\ntwo\rthree\nfour"_s), u"onetwothreefour"_s);
    QCOMPARE(TStringUtility::RemoveLineBreaks(u"\r\n\n\r"_s), QString());
    QCOMPARE(TStringUtility::RemoveLineBreaks(u"a\u2028b"_s), u"a\u2028b"_s); // only CR and LF count
}

void TestTextUtilities::trimTrailingLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two CR LF") << u"a\r\n\r\n"_s << u"a"_s;
    QTest::newRow("inner breaks stay") << u"a\n\rb"_s << u"a\n\rb"_s;
    QTest::newRow("only a break") << u"\r\n"_s << QString();
    QTest::newRow("space stays") << u"a \r\n"_s << u"a "_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestTextUtilities::trimTrailingLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TStringUtility::TrimTrailingLineBreaks(text), expected);
}

void TestTextUtilities::isMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("whole text must match") << u"[a-z]+"_s << u"abc1"_s << false;
    QTest::newRow("whole text matches") << u"[a-z]+"_s << u"abc"_s << true;
    QTest::newRow("kanji are word characters") << u"\\w+"_s << u"漢字"_s << true;
    QTest::newRow("kana are word characters") << u"\\w+"_s << u"かなカナ"_s << true;
    QTest::newRow("full-width digits") << u"\\w+"_s << u"１２３"_s << true;
    QTest::newRow("punctuation is not") << u"\\w+"_s << u"漢。"_s << false;
    QTest::newRow("case-sensitive") << u"abc"_s << u"ABC"_s << false;
    QTest::newRow("astral letter") << u"\\w"_s << u"\U00020B9F"_s << true;
}

void TestTextUtilities::isMatch()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(TStringUtility::IsMatch(pattern, text), expected);
}

void TestTextUtilities::isMatch_badPatternThrows()
{
    QVERIFY_THROWS_EXCEPTION(std::exception, TStringUtility::IsMatch(u"[a-"_s, u"a"_s));
}

void TestTextUtilities::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty text has no lines") << QString() << QStringList();
    QTest::newRow("one empty line") << u"\r\n"_s << QStringList{QString()};
    QTest::newRow("final break starts nothing") << u"a\nb\n"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("CR, LF, CR LF and LF CR") << u"a\rb\nc\r\nd\n\re"_s
                                             << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, QString(), u"e"_s};
    QTest::newRow("other separators are no breaks") << u"a\u2028b\u0085c"_s << QStringList{u"a\u2028b\u0085c"_s};
}

void TestTextUtilities::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList split;
    for (const QStringView line : TStringUtility::SplitLines(text))
        split.append(line.toString());
    QCOMPARE(split, lines);
}

void TestTextUtilities::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces and tabs") << u" \t a b \t"_s << u"a b"_s;
    QTest::newRow("control characters go") << u"\x01x\x1f"_s << u"x"_s;
    QTest::newRow("ideographic space stays") << u"\u3000x\u3000"_s << u"\u3000x\u3000"_s;
    QTest::newRow("all blank") << u" \r\n"_s << QString();
}

void TestTextUtilities::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TStringUtility::Trim(text), expected);
}

QTEST_GUILESS_MAIN(TestTextUtilities)
#include "test_text_utilities.moc"

#include "core/pelmora_error.h"
#include "core/text_codec.h"
#include "rules/holiday_csv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

class TestHolidayCsv : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void skippedLines_data();
    void skippedLines();
    void invalidDateStopsTheRead_data();
    void invalidDateStopsTheRead();
    void unopenableFileRaises();
    void linesComeInPieces();
    void longFileAcrossBlocks_data();
    void longFileAcrossBlocks();
    void lineOverManyBlocks_data();
    void lineOverManyBlocks();
};

namespace {

// One rule a line: display text, then "|" and the comment.
QString Describe(const THolidayList &list)
{
    QStringList lines;
    for (const TQuorvelHoliday &holiday : list)
        lines.append(holiday.GetDisplayText() + u'|' + holiday.Comment);
    return lines.join(u'\n');
}

QString WriteFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(u"rules.csv"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

} // namespace

void TestHolidayCsv::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("only empty lines") << QByteArray("\r\n\n\r\r\n  \n") << QString();
    // 元日 in Windows-31J
    QTest::newRow("specific date") << QByteArray("2011,1,1,-1,\x8c\xb3\x93\xfa") << u"2011年01月01日|元日"_s;
    QTest::newRow("spaces instead of commas") << QByteArray("2011 1 1 -1 \x8c\xb3\x93\xfa") << u"2011年01月01日|元日"_s;
    QTest::newRow("tabs and surrounding spaces") << QByteArray("  2011\t,\t1 ,1,, x  ") << u"2011年01月01日|x"_s;
    QTest::newRow("empty year is every year") << QByteArray(",1,1,,New") << u"毎年01月01日|New"_s;
    QTest::newRow("unquoted space splits the comment") << QByteArray("-1,1,1,-1,New Year") << u"毎年01月01日|New"_s;
    QTest::newRow("quoted comment is whole") << QByteArray("-1,1,1,-1,\"New Year\"") << u"毎年01月01日|New Year"_s;
    QTest::newRow("doubled quotes") << QByteArray("-1,1,1,-1,\"say \"\"hi\"\", ok\"")
                                    << u"毎年01月01日|say \"hi\", ok"_s;
    QTest::newRow("unclosed quote runs to line end")
        << QByteArray("-1,1,1,-1,\"a b\n,,,2,c") << u"毎年01月01日|a b\n毎週火曜日|c"_s;
    QTest::newRow("Saturday without comment") << QByteArray(",,,6") << u"毎週土曜日|"_s;
    QTest::newRow("weekday 7 is skipped") << QByteArray(",,,7,x") << QString();
    QTest::newRow("year alone makes no date") << QByteArray("2011,,,3,x") << u"毎週水曜日|x"_s;
    QTest::newRow("29 February every year") << QByteArray("-1,2,29,,x") << u"毎年02月29日|x"_s;
    QTest::newRow("header line is skipped")
        << QByteArray("year,month,day,weekday,comment\r\n,,,0,sun") << u"毎週日曜日|sun"_s;
    QTest::newRow("seven fields") << QByteArray("2011,5,3,-1,a,b,c") << u"2011年05月03日|a"_s;
    QTest::newRow("trailing comma") << QByteArray(",,,1,") << u"毎週月曜日|"_s;
    QTest::newRow("non-integers are -1") << QByteArray("1.0,1,1,x,c\r\n0x1,2,3") << u"毎年01月01日|c\n毎年02月03日|"_s;
    QTest::newRow("overflowing year is -1") << QByteArray("2147483648,1,1") << u"毎年01月01日|"_s;
    QTest::newRow("plus sign") << QByteArray("+2011,+1,+2") << u"2011年01月02日|"_s;
    QTest::newRow("CR LF, LF and CR, no end at last") << QByteArray(",,,0,a\r\n,,,1,b\n,,,2,c\r,,,3,d")
                                                      << u"毎週日曜日|a\n毎週月曜日|b\n毎週火曜日|c\n毎週水曜日|d"_s;
    QTest::newRow("duplicates stay in order")
        << QByteArray(",,,5\n,1,1\n,,,5\n") << u"毎週金曜日|\n毎年01月01日|\n毎週金曜日|"_s;
    // ～ (81 60) is U+FF5E in Windows-31J, not the wave dash of plain Shift_JIS; ① (87 40) exists only there.
    QTest::newRow("Windows-31J characters") << QByteArray(",,,0,\x81\x60\x87\x40") << u"毎週日曜日|～①"_s;
    QTest::newRow("UTF-8 mark spoils the first year") << QByteArray("\xef\xbb\xbf"
                                                                    "2011,1,1,,x\r\n2011,1,2,,y")
                                                      << u"毎年01月01日|x\n2011年01月02日|y"_s;
    QTest::newRow("NUL ends the line's fields") << QByteArray(",,,4,a\0b,c", 10) << u"毎週木曜日|a"_s;
    // Bytes the code page has no character for read as the converter reads them in the whole file: 80, A0 and
    // FD to FF are the control character 1A, which ends an item; a lead byte without its trail is 1A too and
    // keeps the byte after it; an unassigned pair is one replacement character.
    QTest::newRow("80 ends a number") << QByteArray("2020\x80,1,1,,a") << u"2020年01月01日|a"_s;
    QTest::newRow("80 ends a comment") << QByteArray(",1,1,,ab\x80" "cd") << u"毎年01月01日|ab"_s;
    QTest::newRow("A0, FD and FF") << QByteArray(",1,9,,a\xa0" "b\r\n,1,10,,c\xfd" "d\r\n,1,11,,\xff" "e")
                                   << u"毎年01月09日|a\n毎年01月10日|c\n毎年01月11日|e"_s;
    QTest::newRow("lead byte before CR LF") << QByteArray(",1,2,,\x83\x52\x83\x81\x81\r\n,1,3,,next")
                                            << u"毎年01月02日|コメ\n毎年01月03日|next"_s;
    QTest::newRow("lead byte before a comma") << QByteArray(",1,4,,x\x81,y") << u"毎年01月04日|x"_s;
    QTest::newRow("lead byte before a quote") << QByteArray(",1,6,,\"q\x81\"\"r\"") << u"毎年01月06日|q\x1a\"r"_s;
    QTest::newRow("lead byte at the end") << QByteArray(",1,8,,end\x81") << u"毎年01月08日|end"_s;
    QTest::newRow("unassigned pair") << QByteArray(",1,5,,\x85\x40z") << u"毎年01月05日|\ufffdz"_s;
    QTest::newRow("half-width katakana") << QByteArray(",1,7,,\xb6\xc0\xb6\xc5") << u"毎年01月07日|ｶﾀｶﾅ"_s;
}

void TestHolidayCsv::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QCOMPARE(Describe(LoadHolidaysCsv(WriteFile(dir, bytes))), expected);
}

void TestHolidayCsv::skippedLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("skipped");

    QTest::newRow("blank lines are not counted")
        << QByteArray("\r\n  \n\t\r\n,,,0,a\r\n\r\n") << u"毎週日曜日|a"_s << 0;
    QTest::newRow("a header and a weekday 7")
        << QByteArray("year,month,day,weekday,comment\r\n,,,7,x\r\n,,,0,sun") << u"毎週日曜日|sun"_s << 2;
    QTest::newRow("only commas") << QByteArray(",,,,\r\n,,,1,b") << u"毎週月曜日|b"_s << 1;
    // 元日 alone: a line read again decoded whole is still one line.
    QTest::newRow("a kanji line") << QByteArray("\x8c\xb3\x93\xfa\r\n,,,0,a") << u"毎週日曜日|a"_s << 1;
    QTest::newRow("the last line, without a break") << QByteArray(",,,0,a\r\nnot a rule") << u"毎週日曜日|a"_s << 1;
    QTest::newRow("a line longer than a block")
        << QByteArray(",,,0,a\r\n") + QByteArray(1200 * 1024, 'x') + QByteArray("\r\n,,,1,b")
        << u"毎週日曜日|a\n毎週月曜日|b"_s << 1;
}

// The import tells how many lines it passed over; the rules are those LoadHolidaysCsv reads.
void TestHolidayCsv::skippedLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(int, skipped);
    QTemporaryDir dir;
    const THolidayCsv read = ReadHolidaysCsv(WriteFile(dir, bytes));
    QCOMPARE(Describe(read.Rules), expected);
    QCOMPARE(read.SkippedLines, qsizetype(skipped));
}

void TestHolidayCsv::invalidDateStopsTheRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("31 April after valid lines") << QByteArray(",,,0,a\r\n2011,1,1,,b\r\n2011,4,31,-1,x\r\n,,,1");
    QTest::newRow("29 February of a common year") << QByteArray("2011,2,29,,x");
    QTest::newRow("30 February every year") << QByteArray("-1,2,30");
    QTest::newRow("year 0") << QByteArray("0,1,1");
    QTest::newRow("month 13 beside a weekday") << QByteArray(",13,5,3");
}

void TestHolidayCsv::invalidDateStopsTheRead()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, bytes);
    QVERIFY_THROWS_EXCEPTION(EDateConversionError, LoadHolidaysCsv(path));
}

void TestHolidayCsv::unopenableFileRaises()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // A relative name is reported with its full path.
    const QString expectedPath = QDir(dir.path()).absoluteFilePath(u"missing.csv"_s);
    try {
        LoadHolidaysCsv(u"missing.csv"_s);
        QDir::setCurrent(previous);
        QFAIL("no file-open error");
    } catch (const EFileOpenError &error) {
        QDir::setCurrent(previous);
        QVERIFY2(error.message().startsWith(u"ファイル "_s + expectedPath + u" は開けません。 "_s),
                 qPrintable(error.message()));
        QVERIFY(error.message().endsWith(u' '));
    }
    QVERIFY_THROWS_EXCEPTION(EFileOpenError, LoadHolidaysCsv(dir.path())); // a folder
}

QTEST_GUILESS_MAIN(TestHolidayCsv)
#include "test_holiday_csv.moc"

// The tool's lines are handed on in pieces as a buffer fills; together they are every rule's line in order,
// whatever the length of its comment.
void TestHolidayCsv::linesComeInPieces()
{
    QString csv;
    for (int i = 0; i < 6000; ++i)
        csv += u"%1,%2,%3,,休日%4\r\n"_s.arg(i % 3 ? u""_s : u"2011"_s).arg(1 + i % 12).arg(1 + i % 28).arg(i);
    csv += u",,,3,"_s + QString(100000, u'長') + u"\r\n,,,4,end"_s;
    QTemporaryDir dir;
    const QString path = WriteFile(dir, TTextCodec::Encode(csv, TTextEncoding::Ansi));

    QByteArray expected;
    for (const TQuorvelHoliday &rule : LoadHolidaysCsv(path))
        expected += (rule.GetDisplayText() + u'\t' + rule.Comment + u'\t' + rule.GetJavaScript() + u'\n').toUtf8();
    QByteArray written;
    int pieces = 0;
    WriteHolidaysCsvAsLines(path, [&](QByteArrayView piece) {
        written += piece;
        ++pieces;
    });
    QVERIFY2(pieces > 2, qPrintable(QString::number(pieces)));
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
}

void TestHolidayCsv::longFileAcrossBlocks_data()
{
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::addColumn<int>("shift"); // where the break stands against the first megabyte's end
    QTest::newRow("CR LF split by the block end") << QByteArray("\r\n") << 1;
    QTest::newRow("CR LF just before it") << QByteArray("\r\n") << 2;
    QTest::newRow("CR alone at the block end") << QByteArray("\r") << 1;
    QTest::newRow("LF alone at the block end") << QByteArray("\n") << 1;
    QTest::newRow("a kanji split by the block end") << QByteArray("\r\n") << -3;
}

// The file is read a megabyte at a time: every line comes once, in order, wherever a block ends.
void TestHolidayCsv::longFileAcrossBlocks()
{
    QFETCH(QByteArray, lineBreak);
    QFETCH(int, shift);
    constexpr qsizetype block = 1024 * 1024;
    const QByteArray kanji("\x8b\x78"); // 休
    QByteArray bytes;
    int lines = 0;
    auto add = [&](const QByteArray &comment) {
        bytes += ",1,1,," + comment + lineBreak;
        ++lines;
    };
    while (bytes.size() < block - 200)
        add(kanji + QByteArray::number(lines));
    // One line whose end falls where the test wants it: its break starts shift bytes before the block's end.
    const qsizetype commentSize = block - shift - bytes.size() - 6;
    add(QByteArray(commentSize - 2, 'x') + kanji);
    QVERIFY(bytes.size() > block - shift && bytes.mid(block - shift, lineBreak.size()) == lineBreak);
    while (bytes.size() < 2 * block + 100)
        add(kanji + QByteArray::number(lines));

    QTemporaryDir dir;
    const THolidayList rules = LoadHolidaysCsv(WriteFile(dir, bytes));
    QCOMPARE(rules.size(), lines);
    const int longLine = int(std::find_if(rules.begin(), rules.end(), [](const TQuorvelHoliday &rule) {
                                 return rule.Comment.startsWith(u'x');
                             }) - rules.begin());
    for (int i = 0; i < lines; ++i) {
        const QString expected = i == longLine ? QString(commentSize - 2, u'x') + u'休' : u"休"_s + QString::number(i);
        QVERIFY2(rules.at(i).Comment == expected, qPrintable(QString::number(i)));
    }
}

void TestHolidayCsv::lineOverManyBlocks_data()
{
    QTest::addColumn<QByteArray>("lineBreak"); // of the line before the long one, ending the first block
    QTest::addColumn<qsizetype>("longSize");   // the long line's comment
    constexpr qsizetype block = 1024 * 1024;
    QTest::newRow("lone CR at the block end, the next block without a break") << QByteArray("\r") << block + block / 2;
    QTest::newRow("CR LF at the block end, a line over three blocks") << QByteArray("\r\n") << 3 * block + 7;
    QTest::newRow("LF at the block end, a line over three blocks") << QByteArray("\n") << 3 * block + 7;
}

// A line that no block holds whole comes once and whole, and so do the lines around it.
void TestHolidayCsv::lineOverManyBlocks()
{
    QFETCH(QByteArray, lineBreak);
    QFETCH(qsizetype, longSize);
    constexpr qsizetype block = 1024 * 1024;
    const QByteArray head = ",1,1,,a";
    QByteArray bytes = head + QByteArray(block - head.size() - lineBreak.size(), 'p') + lineBreak;
    QCOMPARE(bytes.size(), block);
    bytes += ",1,2,," + QByteArray(longSize - 1, 'y') + "\x8b\x78\r\n,1,3,,end";

    QTemporaryDir dir;
    const THolidayList rules = LoadHolidaysCsv(WriteFile(dir, bytes));
    QCOMPARE(rules.size(), 3);
    QCOMPARE(rules.at(0).Comment, u'a' + QString(block - head.size() - lineBreak.size(), u'p'));
    QVERIFY(rules.at(1).Comment == QString(longSize - 1, u'y') + u'休');
    QCOMPARE(rules.at(1).GetDisplayText(), u"毎年01月02日"_s);
    QCOMPARE(rules.at(2).Comment, u"end"_s);
}

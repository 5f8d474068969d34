#include "core/ini_document.h"
#include "core/pelmora_error.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestIniDocument : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void rewriteKeepsUnknownAndDropsComments();
    void newKeysAndSections();
    void repeatedSectionIsWrittenOnce();
    void removeKeysAndSections_data();
    void removeKeysAndSections();
    void controlBytesOfCodePage932();
    void takeValue();
    void longDocumentBytes_data();
    void longDocumentBytes();
    void longValueIsKeptAndWrittenInPieces_data();
    void longValueIsKeptAndWrittenInPieces();
    void compactKeepsTheDocument();
    void integers_data();
    void integers();
    void encodingKeptAndWidened_data();
    void encodingKeptAndWidened();
    void missingFileIsEmpty();
    void unwritablePathRaises();
    void bigDocumentIsIndexed();
    void largeSectionKeepsTheRules_data();
    void largeSectionKeepsTheRules();
    void namesFoldLikeCaseFolding();
    void codePage932MatchesTheConverter();
    void fileReadInBlocks_data();
    void fileReadInBlocks();
};

void TestIniDocument::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<none>" when missing
    const QString none = u"<none>"_s;
    QTest::newRow("plain") << u"[A]\r\nk=v\r\n"_s << u"A"_s << u"k"_s << u"v"_s;
    QTest::newRow("lower-case names") << u"[tag_id]\ntagidyear = y \n"_s << u"TAG_ID"_s << u"TagIdYear"_s << u"y"_s;
    QTest::newRow("CR line ends") << u"[A]\rk=v\rj=w"_s << u"A"_s << u"j"_s << u"w"_s;
    QTest::newRow("spaces and tabs trimmed") << u"  [ A ]  \n\t k \t=\t v w \t\n"_s << u"A"_s << u"k"_s << u"v w"_s;
    QTest::newRow("first of two keys counts") << u"[A]\nk=1\nK=2\n"_s << u"A"_s << u"k"_s << u"1"_s;
    QTest::newRow("a section named again: first key still counts") << u"[A]\nk=1\n[B]\n[a]\nk=2\n"_s << u"A"_s
                                                                 << u"k"_s << u"1"_s;
    QTest::newRow("a section named again: its new keys count") << u"[A]\nk=1\n[B]\n[ a ]\nj=2\n"_s << u"A"_s
                                                              << u"j"_s << u"2"_s;
    QTest::newRow("a section named three times, between another's parts")
        << u"[A]\na=1\n[B]\nb=1\n[A]\nc=1\n[B]\nd=1\n[A]\ne=1\n"_s << u"A"_s << u"e"_s << u"1"_s;
    QTest::newRow("comment skipped") << u"[A]\n;k=1\nk=2\n"_s << u"A"_s << u"k"_s << u"2"_s;
    QTest::newRow("before first section ignored") << u"k=0\n[A]\n"_s << u"A"_s << u"k"_s << none;
    QTest::newRow("empty value is present") << u"[A]\nk=\n"_s << u"A"_s << u"k"_s << QString();
    QTest::newRow("value keeps later equals") << u"[A]\nk=a=b\n"_s << u"A"_s << u"k"_s << u"a=b"_s;
    QTest::newRow("line without equals gives nothing") << u"[A]\nk\n"_s << u"A"_s << u"k"_s << none;
    QTest::newRow("missing section") << u"[A]\nk=1\n"_s << u"B"_s << u"k"_s << none;
    QTest::newRow("control characters trimmed") << u"[A]\n\x01k=v\x02\n"_s << u"A"_s << u"k"_s << u"v"_s;
}

void TestIniDocument::read()
{
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const TIniDocument document = TIniDocument::FromText(text);
    QCOMPARE(document.Value(section, key).value_or(u"<none>"_s), expected);
}

void TestIniDocument::rewriteKeepsUnknownAndDropsComments()
{
    TIniDocument document = TIniDocument::FromText(
        u"; top comment\r\n[SYSTEM]\r\nVersion=3\r\n\r\n[MINE]\r\n; note\r\nx = 1\r\nbare line\r\n[parameter]\r\n"
        "id_day=old\r\nOTHER=keep\r\n"_s);
    document.WriteInteger(u"SYSTEM"_s, u"Version"_s, 0);
    document.WriteString(u"PARAMETER"_s, u"ID_DAY"_s, u"new"_s);
    QCOMPARE(document.ToText(), u"[SYSTEM]\r\nVersion=0\r\n\r\n[MINE]\r\nx=1\r\nbare line\r\n\r\n[parameter]\r\n"
                                "ID_DAY=new\r\nOTHER=keep\r\n\r\n"_s);
}

void TestIniDocument::newKeysAndSections()
{
    TIniDocument document = TIniDocument::FromText(u"[A]\nk=1\n[B]\n"_s);
    document.WriteString(u"a"_s, u"j"_s, u"2"_s);
    document.WriteString(u"C"_s, u"m"_s, u"3"_s);
    QCOMPARE(document.ToText(), u"[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\n\r\n[C]\r\nm=3\r\n\r\n"_s);
    document.Clear();
    QCOMPARE(document.ToText(), QString());
}

void TestIniDocument::repeatedSectionIsWrittenOnce()
{
    TIniDocument document = TIniDocument::FromText(u"[A]\nk=1\n[B]\nx=0\n[a]\nk=2\nj=3\n"_s);
    document.WriteString(u"A"_s, u"m"_s, u"4"_s);
    QCOMPARE(document.ToText(), u"[A]\r\nk=1\r\nk=2\r\nj=3\r\nm=4\r\n\r\n[B]\r\nx=0\r\n\r\n"_s);
}

void TestIniDocument::removeKeysAndSections_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Removed: the key "gone" of section A, and every section whose name starts with "X" in any case.
    QTest::newRow("nothing to remove: the text as written")
        << u"[A]\nk=1\nbare\n[B]\nj=2\n"_s << u"[A]\r\nk=1\r\nbare\r\n\r\n[B]\r\nj=2\r\n\r\n"_s;
    QTest::newRow("every line of the key, in any case, and only in its section")
        << u"[A]\nk=1\nGONE=2\ngone=3\ngone\n[B]\ngone=4\n"_s
        << u"[A]\r\nk=1\r\ngone\r\n\r\n[B]\r\ngone=4\r\n\r\n"_s;
    QTest::newRow("sections, also one named again between others")
        << u"[x1]\na=1\n[A]\nk=1\n[X1]\nb=2\n[B]\n[Xa]\n"_s << u"[A]\r\nk=1\r\n\r\n[B]\r\n\r\n"_s;
    QTest::newRow("a section named again keeps its parts together")
        << u"[A]\nk=1\n[B]\nj=1\n[A]\ngone=1\nl=2\n"_s << u"[A]\r\nk=1\r\nl=2\r\n\r\n[B]\r\nj=1\r\n\r\n"_s;
}

void TestIniDocument::removeKeysAndSections()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TIniDocument ini = TIniDocument::FromText(text, TTextEncoding::Utf8Bom);
    ini.RemoveKey(u"a"_s, u"gone"_s);
    ini.RemoveSections([](QStringView name) { return name.startsWith(u'x', Qt::CaseInsensitive); });
    QCOMPARE(ini.ToText(), expected);
    QCOMPARE(int(ini.Encoding()), int(TTextEncoding::Utf8Bom));
    // Still a document to read and write: lookups and new keys find their places.
    QCOMPARE(ini.Value(u"A"_s, u"gone"_s), std::optional<QString>());
    ini.WriteString(u"X1"_s, u"n"_s, u"new"_s);
    ini.WriteString(u"A"_s, u"k"_s, u"9"_s);
    QCOMPARE(ini.Value(u"x1"_s, u"N"_s), std::optional<QString>(u"new"_s));
    QCOMPARE(ini.Value(u"A"_s, u"k"_s), std::optional<QString>(u"9"_s));
}

void TestIniDocument::controlBytesOfCodePage932()
{
    // 0x1A, 0x1C and 0x7F are themselves in code page 932 (ICU's table would swap them), both ways.
    const QByteArray bytes("[A]\r\nk=a\x1A" "b\x1C" "c\x7F" "d\x93\xfa\r\n\r\n");
    const TIniDocument document = TIniDocument::FromText(TTextCodec::Decode(bytes, TTextEncoding::Ansi));
    QCOMPARE(document.ReadString(u"A"_s, u"k"_s, QString()), u"a\x1A" "b\x1C" "c\x7F" "d日"_s);
    QCOMPARE(document.ToBytes(), bytes);
}

// A reader done with the document takes a value and leaves the document empty; a value that is most of the text
// is that text itself, cut to the value.
void TestIniDocument::takeValue()
{
    const QString longValue = QString(3000, u'v') + u"終"_s;
    const QString text = u"[A]\r\nshort=s\r\nlong="_s + longValue + u"\r\n[B]\r\nk=1\r\n"_s;
    TIniDocument small = TIniDocument::FromText(text);
    QCOMPARE(small.TakeValue(small.FindSection(u"A"), u"short"), std::optional<QString>(u"s"_s));
    QCOMPARE(small.SectionCount(), 0);
    TIniDocument large = TIniDocument::FromText(text);
    const std::optional<QString> taken = large.TakeValue(large.FindSection(u"a"), u"LONG");
    QCOMPARE(taken, std::optional<QString>(longValue));
    QCOMPARE(large.SectionCount(), 0);
    QCOMPARE(large.ToText(), QString());
    TIniDocument missing = TIniDocument::FromText(text);
    QCOMPARE(missing.TakeValue(missing.FindSection(u"B"), u"none"), std::optional<QString>());
    // Taken with its text, the long value is where it stood in it; the short one comes alone.
    TIniDocument whole = TIniDocument::FromText(text);
    const std::optional<TIniDocument::TTakenValue> inText = whole.TakeValueInText(whole.FindSection(u"A"), u"long");
    QVERIFY(inText);
    QCOMPARE(inText->text, text);
    QCOMPARE(inText->text.sliced(inText->begin, inText->size), longValue);
    TIniDocument alone = TIniDocument::FromText(text);
    const std::optional<TIniDocument::TTakenValue> copy = alone.TakeValueInText(alone.FindSection(u"A"), u"short");
    QVERIFY(copy);
    QCOMPARE(copy->text, u"s"_s);
    QCOMPARE(copy->begin, 0);
    QCOMPARE(copy->size, 1);
}

void TestIniDocument::longDocumentBytes_data()
{
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<int>("lostAt"); // the section whose comment Shift_JIS cannot hold; -1 for none
    QTest::newRow("Shift_JIS") << TTextEncoding::Ansi << -1;
    QTest::newRow("Shift_JIS losing a character late") << TTextEncoding::Ansi << 150000;
    QTest::newRow("EUC-JP") << TTextEncoding::EucJp << -1;
    QTest::newRow("UTF-8 with its mark") << TTextEncoding::Utf8Bom << 150000;
    QTest::newRow("UTF-16LE with its mark") << TTextEncoding::Utf16LE << -1;
}

// A long document is encoded a part at a time: the bytes are those of the whole text, and a character the code
// page cannot hold, however far in, makes the whole file UTF-8 with one mark.
void TestIniDocument::longDocumentBytes()
{
    QFETCH(TTextEncoding, encoding);
    QFETCH(int, lostAt);
    TIniDocument document = TIniDocument::FromText(u"[HOLIDAY]\r\nCOUNT=200000\r\n"_s, encoding);
    for (int i = 0; i < 200000; ++i) {
        const QString section = u"HOLIDAY_%1"_s.arg(i);
        document.WriteInteger(section, u"MONTH"_s, 1 + i % 12);
        document.WriteString(section, u"COMMENT"_s, i == lostAt ? u"休😀"_s : u"休日%1"_s.arg(i));
    }
    const QString text = document.ToText();
    QVERIFY(text.size() > 3 * 1024 * 1024);
    const QByteArray bytes = document.ToBytes();
    QVERIFY(bytes == TTextCodec::EncodeForSave(text, encoding));
    const QByteArray mark = encoding == TTextEncoding::Utf16LE                        ? QByteArray("\xFF\xFE")
                            : encoding == TTextEncoding::Utf8Bom || lostAt >= 0 ? QByteArray("\xEF\xBB\xBF")
                                                                                : QByteArray();
    QVERIFY(bytes.startsWith(mark));
    if (!mark.isEmpty())
        QCOMPARE(bytes.indexOf(mark, 1), -1);
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF") || mark == "\xEF\xBB\xBF");
    // An EUC-JP file is only ever read as EUC-JP, the others as a reader would detect them.
    const QString back = encoding == TTextEncoding::EucJp ? TTextCodec::Decode(bytes, encoding)
                                                           : TTextCodec::DecodeDetectingBom(bytes).text;
    QVERIFY(back == text);

    // The file is written as it is encoded; a late lost character starts it again, as UTF-8 with its mark.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.ini"_s);
    document.SaveToFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == bytes);
}

void TestIniDocument::longValueIsKeptAndWrittenInPieces_data()
{
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<QString>("value");
    // The first piece of "[S]\r\nk=" + value ends after this many of the value's characters.
    constexpr qsizetype firstPiece = 1024 * 1024 - 7;
    const QString emoji = u"😀"_s;
    QTest::newRow("Shift_JIS, several pieces") << TTextEncoding::Ansi << QString(3 * 1024 * 1024 + 5, u'v') + u"終"_s;
    for (const qsizetype shift : {qsizetype(-1), qsizetype(0), qsizetype(1)}) {
        const QString value = QString(firstPiece - 1 + shift, u'x') + emoji + QString(100, u'y');
        QTest::addRow("surrogate pair at the piece's end %+lld, Shift_JIS widened", qlonglong(shift))
            << TTextEncoding::Ansi << value;
    }
    QTest::newRow("UTF-16, the mark once") << TTextEncoding::Utf16LE
                                           << QString(firstPiece - 1, u'x') + emoji + QString(100, u'y');
}

// A long written value is the caller's string, not a copy, and goes to the file in pieces, never splitting a
// character: the file holds the bytes of the whole text.
void TestIniDocument::longValueIsKeptAndWrittenInPieces()
{
    QFETCH(TTextEncoding, encoding);
    QFETCH(QString, value);
    TIniDocument document = TIniDocument::FromText(QString(), encoding);
    document.WriteString(u"S"_s, u"k"_s, value);
    QCOMPARE(document.ValueView(document.FindSection(u"S"), u"k")->constData(), value.constData());
    const QString text = u"[S]\r\nk="_s + value + u"\r\n\r\n"_s;
    QVERIFY(document.ToText() == text);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"value.ini"_s);
    document.SaveToFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes == TTextCodec::EncodeForSave(text, encoding));
    QVERIFY(bytes == document.ToBytes());
    const TIniDocument back = TIniDocument::FromFile(path);
    QVERIFY(back.Value(u"S"_s, u"k"_s) == value);

    const std::optional<QString> taken = document.TakeValue(document.FindSection(u"S"), u"k");
    QVERIFY(taken && taken->constData() == value.constData());
}

// Replaced values leave the text; what the document holds and writes stays as it was, and so does its index.
void TestIniDocument::compactKeepsTheDocument()
{
    TIniDocument document = TIniDocument::FromText(
        u"[A]\r\nold=%1\r\nkeep = x \r\n[B]\r\nlong=%2\r\n[a]\r\nlater=1\r\n"_s.arg(QString(5000, u'o'),
                                                                                       QString(70000, u'l')));
    for (int i = 0; i < 40; ++i) // enough keys for the section to be indexed
        document.WriteInteger(u"C"_s, u"K%1"_s.arg(i), i);
    document.WriteString(u"A"_s, u"old"_s, u"new"_s);
    document.WriteString(u"B"_s, u"long"_s, QString(80000, u'n')); // kept as its own string
    document.WriteString(u"B"_s, u"long"_s, u"short"_s);             // and back into the text
    const QString before = document.ToText();
    document.Compact();
    QCOMPARE(document.ToText(), before);
    QCOMPARE(document.Value(u"A"_s, u"old"_s), std::optional<QString>(u"new"_s));
    QCOMPARE(document.Value(u"a"_s, u"keep"_s), std::optional<QString>(u"x"_s));
    QCOMPARE(document.Value(u"B"_s, u"long"_s), std::optional<QString>(u"short"_s));
    QCOMPARE(document.ReadInteger(u"C"_s, u"k39"_s, -1), 39);
    document.WriteString(u"A"_s, u"added"_s, u"2"_s);
    QVERIFY(document.ToText().startsWith(u"[A]\r\nold=new\r\nkeep=x\r\nlater=1\r\nadded=2\r\n\r\n[B]\r\nlong=short\r\n"_s));
}

void TestIniDocument::integers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << u"42"_s << 42;
    QTest::newRow("negative") << u"-1"_s << -1;
    QTest::newRow("plus sign") << u"+7"_s << 7;
    QTest::newRow("int max") << u"2147483647"_s << 2147483647;
    QTest::newRow("int min") << u"-2147483648"_s << int(-2147483647 - 1);
    QTest::newRow("overflow is missing") << u"2147483648"_s << -99;
    QTest::newRow("huge is missing") << u"99999999999999999999999"_s << -99;
    QTest::newRow("trailing text is missing") << u"12a"_s << -99;
    QTest::newRow("inner space is missing") << u"1 2"_s << -99;
    QTest::newRow("empty is missing") << QString() << -99;
    QTest::newRow("sign alone is missing") << u"-"_s << -99;
    QTest::newRow("full-width digits are missing") << u"１２"_s << -99;
    QTest::newRow("hex is missing") << u"0x10"_s << -99;
}

void TestIniDocument::integers()
{
    QFETCH(QString, value);
    QFETCH(int, expected);
    const TIniDocument document = TIniDocument::FromText(u"[A]\nn="_s + value + u"\n"_s);
    QCOMPARE(document.ReadInteger(u"A"_s, u"n"_s, -99), expected);
}

void TestIniDocument::encodingKeptAndWidened_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expectedStart");
    QTest::newRow("Shift_JIS stays Shift_JIS") << QByteArray("[A]\r\nk=\x93\xfa\r\n") << u"月"_s
                                               << QByteArray("[A]\r\nk=\x8c\x8e\r\n");
    QTest::newRow("UTF-8 mark kept") << QByteArray("\xEF\xBB\xBF[A]\r\nk=x\r\n") << u"月"_s
                                     << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xE6\x9C\x88\r\n");
    QTest::newRow("UTF-16LE mark kept") << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0", 12) << u"x"_s
                                        << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0x\0", 18);
    QTest::newRow("UTF-16BE mark kept") << QByteArray("\xFE\xFF\0[\0A\0]\0\r\0\n", 12) << u"x"_s
                                        << QByteArray("\xFE\xFF\0[\0A\0]\0\r\0\n\0k\0=\0x", 18);
    QTest::newRow("ANSI that cannot hold becomes UTF-8 with mark")
        << QByteArray("[A]\r\nk=x\r\n") << u"♫𠮷"_s << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xE2\x99\xAB\xF0\xA0\xAE\xB7");
}

void TestIniDocument::encodingKeptAndWidened()
{
    QFETCH(QByteArray, original);
    QFETCH(QString, value);
    QFETCH(QByteArray, expectedStart);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.ini"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    TIniDocument document = TIniDocument::FromFile(path);
    document.WriteString(u"A"_s, u"k"_s, value);
    document.SaveToFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY2(written.startsWith(expectedStart), written.toHex(' ').constData());
    QCOMPARE(TIniDocument::FromFile(path).ReadString(u"A"_s, u"k"_s, QString()), value);
}

void TestIniDocument::missingFileIsEmpty()
{
    QTemporaryDir dir;
    const TIniDocument document = TIniDocument::FromFile(dir.filePath(u"none.ini"_s));
    QCOMPARE(document.SectionCount(), 0);
    QCOMPARE(document.Encoding(), TTextEncoding::Ansi);
}

void TestIniDocument::unwritablePathRaises()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"no/such/folder/a.ini"_s);
    TIniDocument document;
    document.WriteString(u"A"_s, u"k"_s, u"v"_s);
    try {
        document.SaveToFile(path);
        QFAIL("no error raised");
    } catch (const EFileCreateError &error) {
        QVERIFY(error.message().startsWith(u"ファイル \""_s + path + u"\" を作成できません。"_s));
    }
}

void TestIniDocument::bigDocumentIsIndexed()
{
    // 200,000 sections with 5 keys each: a line-by-line search per lookup would take hours.
    QString text;
    for (int i = 0; i < 200'000; ++i)
        text += u"[S_%1]\nA=1\nB=2\nC=3\nD=4\nE=%1\n"_s.arg(i);
    TIniDocument document = TIniDocument::FromText(text);
    for (int i = 0; i < 200'000; ++i)
        document.WriteInteger(u"s_%1"_s.arg(i), u"e"_s, i + 1);
    QCOMPARE(document.ReadInteger(u"S_199999"_s, u"E"_s, 0), 200'000);
    QCOMPARE(document.SectionCount(), 200'000);
}

void TestIniDocument::largeSectionKeepsTheRules_data()
{
    // A section of more than a few lines is looked up through an index instead of line by line; both must
    // answer alike. Rows: how many filler keys stand before the tested ones.
    QTest::addColumn<int>("filler");
    QTest::newRow("small section, searched") << 3;
    QTest::newRow("just past the index threshold") << 17;
    QTest::newRow("large section, indexed") << 500;
}

void TestIniDocument::largeSectionKeepsTheRules()
{
    QFETCH(int, filler);
    QString text = u"[A]\n"_s;
    for (int i = 0; i < filler; ++i)
        text += u"f%1=%1\n"_s.arg(i);
    text += u"Key=first\nbare\nKEY=second\n[B]\nkey=other\n[ a ]\nlate=1\nkey=third\n"_s;
    TIniDocument document = TIniDocument::FromText(text);
    QCOMPARE(document.ReadString(u"a"_s, u"kEy"_s, QString()), u"first"_s);
    QCOMPARE(document.ReadString(u"A"_s, u"LATE"_s, QString()), u"1"_s);
    QCOMPARE(document.Value(u"A"_s, u"bare"_s), std::nullopt);
    QCOMPARE(document.ReadString(u"B"_s, u"key"_s, QString()), u"other"_s);
    QCOMPARE(document.ReadInteger(u"A"_s, u"f2"_s, -1), filler > 2 ? 2 : -1);

    // Writes replace the first line with the key and add new keys at the end of the section, past its
    // reopened part; the key takes the written spelling, the section keeps its first.
    document.WriteString(u"A"_s, u"key"_s, u" new "_s);
    for (int i = 0; i < 40; ++i)
        document.WriteInteger(u"A"_s, u"n%1"_s.arg(i), i);
    QCOMPARE(document.ReadString(u"A"_s, u"KEY"_s, QString()), u" new "_s);
    QCOMPARE(document.ReadInteger(u"a"_s, u"N39"_s, -1), 39);
    QString expected = u"[A]\r\n"_s;
    for (int i = 0; i < filler; ++i)
        expected += u"f%1=%1\r\n"_s.arg(i);
    expected += u"key= new \r\nbare\r\nKEY=second\r\nlate=1\r\nkey=third\r\n"_s;
    for (int i = 0; i < 40; ++i)
        expected += u"n%1=%1\r\n"_s.arg(i);
    expected += u"\r\n[B]\r\nkey=other\r\n\r\n"_s;
    QCOMPARE(document.ToText(), expected);
}

void TestIniDocument::namesFoldLikeCaseFolding()
{
    // The Kelvin sign folds to k and the long s to s, so they name the same section and key as ASCII does;
    // a long name takes the slow path of folding.
    const QString longName = QString(70, u'x') + u"Y"_s;
    const TIniDocument document = TIniDocument::FromText(
        u"[\u212Aey]\n\u017Fize=1\n[\u00C4RGER]\n\u00E4=2\n["_s + longName + u"]\nv=3\n"_s);
    QCOMPARE(document.ReadInteger(u"KEY"_s, u"SIZE"_s, -1), 1);
    QCOMPARE(document.ReadInteger(u"\u00E4rger"_s, u"\u00C4"_s, -1), 2);
    QCOMPARE(document.ReadInteger(longName.toLower(), u"V"_s, -1), 3);
    QCOMPARE(document.SectionCount(), 3);
}

void TestIniDocument::codePage932MatchesTheConverter()
{
    // The decoder's table must give what the converter gives, byte for byte, and hand it everything else:
    // every single byte, every lead byte with every trail byte, a lead byte at the very end, bad trails.
    auto converter = [](QByteArray bytes) -> QString {
        for (char &byte : bytes) // code page 932's own order of three control bytes, as the programs read it
            byte = byte == '\x1A' ? '\x7F' : byte == '\x1C' ? '\x1A' : byte == '\x7F' ? '\x1C' : byte;
        return QStringDecoder("windows-31j", QStringConverter::Flag::Stateless).decode(bytes);
    };
    QList<QByteArray> samples;
    for (int byte = 0; byte < 256; ++byte)
        samples.append(QByteArray(1, char(byte)) + "a");
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0; trail < 256; ++trail)
            samples.append(QByteArray("x") + char(lead) + char(trail) + "y\r\n");
    }
    samples.append(QByteArray("abc\x93"));
    samples.append(QByteArray("\x93\x0A\x93\xfa"));
    for (const QByteArray &bytes : std::as_const(samples)) {
        const QString decoded = TTextCodec::Decode(bytes, TTextEncoding::Ansi);
        if (decoded != converter(bytes))
            QFAIL(bytes.toHex(' ').constData());
    }
    // A long text of both kinds, where the decoder takes sixteen ASCII bytes at a time.
    const QByteArray mixed = QByteArray("0123456789abcdefghij\x93\xfa\x96\x7b\xb1 plain ASCII run \x1A\x1C\x7F").repeated(50);
    QCOMPARE(TTextCodec::Decode(mixed, TTextEncoding::Ansi), converter(mixed));
}

void TestIniDocument::fileReadInBlocks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Two-byte characters from an odd and from an even place: a block's end, wherever it is, falls after a lead
    // byte in one of them. Their trail byte is a letter: read out of step they still decode, but wrongly.
    const QByteArray kanji = QByteArray("\x83\x41").repeated(800 * 1000);
    QTest::newRow("two-byte characters across blocks, odd") << QByteArray("[A]\r\nk=" + kanji + "\r\nj=1\r\n");
    QTest::newRow("two-byte characters across blocks, even") << QByteArray("[A]\r\nk=x" + kanji + "\r\nj=1\r\n");
    // The converter reads these whole: a sequence the table does not know, far in; a lead byte ending the file.
    QTest::newRow("unknown sequence in a later block")
        << QByteArray("[A]\r\nk=" + QByteArray(3 * 1000 * 1000, 'a') + "\x85\x40\x93\xfa\r\nj=1\r\n");
    QTest::newRow("lead byte at the end") << QByteArray("[A]\r\nj=1\r\nk=a\x93");
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xE6\x97\xA5\r\nj=1\r\n");
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xE5\x65\n\0j\0=\0" "1\0", 24);
    QTest::newRow("shorter than a mark") << QByteArray("[A");
    QTest::newRow("empty") << QByteArray();
}

// A file is decoded as it is read; the text is what its bytes give read whole.
void TestIniDocument::fileReadInBlocks()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"blocks.ini"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const TDecodedText whole = TTextCodec::DecodeDetectingBom(bytes);
    const TIniDocument expected = TIniDocument::FromText(whole.text, whole.encoding);
    const TIniDocument document = TIniDocument::FromFile(path);
    QCOMPARE(document.Encoding(), expected.Encoding());
    QVERIFY(document.ToText() == expected.ToText());
    if (bytes.size() > 3) // the rows too short for it hold no key
        QVERIFY(document.Value(u"A"_s, u"j"_s) == std::optional<QString>(u"1"_s));
}

QTEST_GUILESS_MAIN(TestIniDocument)
#include "test_ini_document.moc"

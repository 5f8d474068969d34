#include "core/comma_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCommaText : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void encodeLines_data();
    void encodeLines();
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
    void decode_hugeValueIsLinear();
    void decode_stopsAfterMaxItems_data();
    void decode_stopsAfterMaxItems();
    void decodeLines_data();
    void decodeLines();
    void decodeLinesInPlace_keepsTheBuffer();
};

void TestCommaText::encode_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty list") << QStringList() << QString();
    QTest::newRow("one empty item") << QStringList{QString()} << u"\"\""_s;
    QTest::newRow("bare items") << QStringList{u"a"_s, u"b"_s} << u"a,b"_s;
    QTest::newRow("kanji bare") << QStringList{u"C:\\作業\\販売.ztkprj"_s} << u"C:\\作業\\販売.ztkprj"_s;
    QTest::newRow("space quoted") << QStringList{u"C:\\My Sites\\top.ztkprj"_s} << u"\"C:\\My Sites\\top.ztkprj\""_s;
    QTest::newRow("comma quoted") << QStringList{u"a,b"_s} << u"\"a,b\""_s;
    QTest::newRow("quote doubled") << QStringList{u"say \"hi\""_s} << u"\"say \"\"hi\"\"\""_s;
    QTest::newRow("control character quoted") << QStringList{u"a\tb"_s} << u"\"a\tb\""_s;
    QTest::newRow("empty item in the middle") << QStringList{u"a"_s, QString(), u"b"_s} << u"a,,b"_s;
    QTest::newRow("ideographic space is not quoted") << QStringList{u"a\u3000b"_s} << u"a\u3000b"_s;
}

void TestCommaText::encode()
{
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    QCOMPARE(TCommaText::Encode(items), expected);
}

void TestCommaText::encodeLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty: no lines") << QString() << QString();
    QTest::newRow("one empty line") << u"\r\n"_s << u"\"\""_s;
    QTest::newRow("two empty lines") << u"\n\n"_s << u","_s;
    QTest::newRow("one plain line") << u"<b>x</b>"_s << u"<b>x</b>"_s;
    QTest::newRow("final break starts no line") << u"a\r\n"_s << u"a"_s;
    QTest::newRow("every kind of break") << u"a\rb\nc\r\nd"_s << u"a,b,c,d"_s;
    QTest::newRow("inner and leading empty lines") << u"\r\na\r\n\r\nb"_s << u",a,,b"_s;
    QTest::newRow("quoted lines, quotes doubled") << u"<a href=\"x\">\r\ny,z\r\n\"\""_s
                                                  << u"\"<a href=\"\"x\"\">\",\"y,z\",\"\"\"\"\"\""_s;
    QTest::newRow("a quote at either end") << u"\"a\""_s << u"\"\"\"a\"\"\""_s;
    QTest::newRow("control character quoted") << u"a\tb\r\nc"_s << u"\"a\tb\",c"_s;
}

// The lines of a text, as Encode gives them as a list; a text that is its own plain item is that very string.
void TestCommaText::encodeLines()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString encoded = TCommaText::EncodeLines(text);
    QCOMPARE(encoded, expected);
    QStringList lines;
    for (const QStringView line : TStringUtility::SplitLines(text))
        lines.append(line.toString());
    QCOMPARE(encoded, TCommaText::Encode(lines));
    if (encoded == text && !text.isEmpty())
        QCOMPARE(encoded.constData(), text.constData());
}

void TestCommaText::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("only blanks") << u"  \t"_s << QStringList();
    QTest::newRow("two double quotes") << u"\"\""_s << QStringList{QString()};
    QTest::newRow("space separates") << u"a b"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("blanks around items") << u"  a ,  b  "_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("two commas") << u"a,,b"_s << QStringList{u"a"_s, QString(), u"b"_s};
    QTest::newRow("trailing comma") << u"a,"_s << QStringList{u"a"_s, QString()};
    QTest::newRow("trailing comma and space") << u"a, "_s << QStringList{u"a"_s};
    QTest::newRow("quoted with doubled quotes") << u"\"x \"\"y\"\"\",z"_s << QStringList{u"x \"y\""_s, u"z"_s};
    QTest::newRow("unclosed quote runs to the end") << u"\"abc, d"_s << QStringList{u"abc, d"_s};
    QTest::newRow("text after closing quote starts an item") << u"\"ab\"cd"_s << QStringList{u"ab"_s, u"cd"_s};
    QTest::newRow("NUL ends the text") << u"a,b\0c,d"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("leading comma") << u",a"_s << QStringList{QString(), u"a"_s};
}

void TestCommaText::decode()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(TCommaText::Decode(text), expected);
}

void TestCommaText::roundTrip_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::newRow("paths") << QStringList{u"/home/u/My Sites/top.ztkprj"_s, u"/tmp/a,b.ztkprj"_s, u"/x/\"q\".ztkprj"_s};
    QTest::newRow("html lines") << QStringList{u"<span id=\"day\"></span>日"_s, u"残り"_s, u" indented"_s};
    QTest::newRow("one empty") << QStringList{QString()};
    QTest::newRow("empties inside") << QStringList{u"a"_s, QString(), QString(), u"b"_s};
}

void TestCommaText::roundTrip()
{
    QFETCH(QStringList, items);
    QCOMPARE(TCommaText::Decode(TCommaText::Encode(items)), items);
}

void TestCommaText::decode_hugeValueIsLinear()
{
    // 20 million characters of one quoted item: a quadratic reader would not finish.
    const QString item(20'000'000, u'x');
    const QStringList decoded = TCommaText::Decode(u"\""_s + item + u" \",b"_s);
    QCOMPARE(decoded.size(), 2);
    QCOMPARE(decoded.at(0).size(), item.size() + 1);
}

void TestCommaText::decode_stopsAfterMaxItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxItems");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("rest of a long row") << u"2011,1,1,-1,元日,x,y"_s << 5
                                        << QStringList{u"2011"_s, u"1"_s, u"1"_s, u"-1"_s, u"元日"_s};
    QTest::newRow("quoted items") << u"\"a,1\",\"b\"\"\",\"c\""_s << 2 << QStringList{u"a,1"_s, u"b\""_s};
    QTest::newRow("fewer than allowed") << u"a,"_s << 5 << QStringList{u"a"_s, QString()};
    QTest::newRow("trailing comma beyond the limit") << u"a,"_s << 1 << QStringList{u"a"_s};
    QTest::newRow("none") << u"a,b"_s << 0 << QStringList();
}

void TestCommaText::decode_stopsAfterMaxItems()
{
    QFETCH(QString, text);
    QFETCH(int, maxItems);
    QFETCH(QStringList, expected);
    QCOMPARE(TCommaText::Decode(text, maxItems), expected);
}

void TestCommaText::decodeLines_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks and empty quotes only") << u" \t\"\",\"\", "_s << QString();
    QTest::newRow("one plain item") << u"<b>x</b>"_s << u"<b>x</b>"_s;
    QTest::newRow("every comma a break") << u"a,b,c"_s << u"a\r\nb\r\nc"_s;
    QTest::newRow("leading empties run ahead") << u",,,,x"_s << u"\r\n\r\n\r\n\r\nx"_s;
    QTest::newRow("final empties dropped") << u"a,,,"_s << u"a"_s;
    QTest::newRow("quotes dropped, doubled ones kept")
        << u"\"<a href=\"\"x\"\">l</a>\",y"_s << u"<a href=\"x\">l</a>\r\ny"_s;
    QTest::newRow("breaks inside a quoted last item trimmed") << u"a,\"b\r\n\r\n\""_s << u"a\r\nb"_s;
    QTest::newRow("quoted item of breaks takes the held ones") << u"a,,\"\r\n\""_s << u"a"_s;
    QTest::newRow("text after a closing quote") << u"\"a\"b"_s << u"a\r\nb"_s;
    QTest::newRow("unclosed quote runs to the end") << u"\"a, b"_s << u"a, b"_s;
    QTest::newRow("NUL ends the text") << u"a,b\0,c"_s << u"a\r\nb"_s;
    QTest::newRow("NUL inside quotes") << u"\"a\0b\",c"_s << u"a"_s;
    QTest::newRow("blank ends an unquoted item") << u"  a\tb ,\001c"_s << u"a\r\nb\r\nc"_s;
    QTest::newRow("characters above ASCII") << u"日本,\"語 \"\"\""_s << u"日本\r\n語 \""_s;
    // Far more ahead than any text before the value: the value moves back in its buffer first.
    QTest::newRow("long text growing all along")
        << QString(u"x,"_s.repeated(30000) + u"\"q\"\"\",,y"_s)
        << QString(u"x\r\n"_s.repeated(30000) + u"q\"\r\n\r\ny"_s);
}

// The same lines from a view and in place, whatever stands before and after the value in its buffer.
void TestCommaText::decodeLines()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(TCommaText::DecodeLines(value), expected);
    for (const qsizetype before : {0, 1, 40}) {
        QString text = QString(before, u'[') + value + u"\r\nAFTER=\"z\",z"_s;
        TCommaText::DecodeLinesInPlace(text, before, value.size());
        QCOMPARE(text, expected);
    }
}

void TestCommaText::decodeLinesInPlace_keepsTheBuffer()
{
    // Lines that never run ahead of the text before them are written where it stood.
    const QString group = u"\"x\"\"y\",abcdefghijklmnop,"_s;
    QString lines = u"[A]\r\nk="_s + group.repeated(100) + u"end\r\n"_s;
    const QChar *buffer = lines.constData();
    TCommaText::DecodeLinesInPlace(lines, 7, lines.size() - 9);
    QCOMPARE(lines, u"x\"y\r\nabcdefghijklmnop\r\n"_s.repeated(100) + u"end"_s);
    QCOMPARE(lines.constData(), buffer);
    // One plain item is cut out of the text, not copied.
    QString plain = u"[A]\r\nk="_s + u"abc\r\n"_s; // a buffer of its own, not the literal
    const QChar *value = plain.constData() + 7;
    TCommaText::DecodeLinesInPlace(plain, 7, 3);
    QCOMPARE(plain, u"abc"_s);
    QCOMPARE(plain.constData(), value);
}

QTEST_GUILESS_MAIN(TestCommaText)
#include "test_comma_text.moc"

#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "quorvel_config.h"
#include "ui/config_base.h"
#include "ui/dialogs.h"
#include "zentick_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// restore, left, top, width, height, state, project restore, tray
using TNumbers = QList<int>;

TNumbers Numbers(const TConfigBase &config)
{
    return {
        config.WindowPositionRestore, config.WindowPositionLeft, config.WindowPositionTop,  config.WindowPositionRight,
        config.WindowPositionBottom,  config.WindowState,        config.ProjectFileRestore, config.InTaskTray};
}

void SetNumbers(TConfigBase &config, const TNumbers &numbers)
{
    config.WindowPositionRestore = numbers.at(0);
    config.WindowPositionLeft = numbers.at(1);
    config.WindowPositionTop = numbers.at(2);
    config.WindowPositionRight = numbers.at(3);
    config.WindowPositionBottom = numbers.at(4);
    config.WindowState = numbers.at(5);
    config.ProjectFileRestore = numbers.at(6);
    config.InTaskTray = numbers.at(7);
}

const TNumbers kDefaults{0, 0, 0, 800, 600, 0, 0, 0};

QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

// The new file of a user with two recent projects and the window option on, byte for byte.
const QByteArray kExampleFile = "[SYSTEM]\r\n"
                                "Version=0\r\n"
                                "\r\n"
                                "[STARTUP]\r\n"
                                "WindowPositionRestore=1\r\n"
                                "WindowPositionLeft=120\r\n"
                                "WindowPositionRight=800\r\n"
                                "WindowPositionTop=80\r\n"
                                "WindowPositionBottom=600\r\n"
                                "WindowState=0\r\n"
                                "HISTORY=C:\\work\\sale.ztkprj,C:\\sites\\top.ztkprj\r\n"
                                "ProjectFileRestore=0\r\n"
                                "LastProjectFile=C:\\work\\sale.ztkprj\r\n"
                                "InTaskTray=0\r\n"
                                "PreviewFollowsTyping=1\r\n"
                                "\r\n";

// "C:\作業\販売.ztkprj" in Shift_JIS.
const QByteArray kKanjiPathSjis = "C:\\\x8D\xEC\x8B\xC6\\\x94\xCC\x94\x84.ztkprj";
const QString kKanjiPath = u"C:\\作業\\販売.ztkprj"_s;

// STARTUP as the base writes it for the given history and last project, everything else at its defaults.
QByteArray DefaultStartup(const QByteArray &history, const QByteArray &last)
{
    return "[STARTUP]\r\nWindowPositionRestore=0\r\nWindowPositionLeft=0\r\nWindowPositionRight=800\r\n"
           "WindowPositionTop=0\r\nWindowPositionBottom=600\r\nWindowState=0\r\nHISTORY=" +
           history + "\r\nProjectFileRestore=0\r\nLastProjectFile=" + last +
           "\r\nInTaskTray=0\r\nPreviewFollowsTyping=1\r\n\r\n";
}

class TExtraConfig : public TConfigBase
{
public:
    QString loadedExtra = u"<not called>"_s;
    int DefaultWidth() const override { return 1024; }
    int DefaultHeight() const override { return 768; }
    void SaveExtra(TIniDocument &ini) override
    {
        ini.WriteString(u"STARTUP"_s, u"Extra"_s, u"mine"_s);
        ini.WriteString(u"MINE"_s, u"Key"_s, u"value"_s);
    }
    void LoadExtra(TIniDocument &ini) override { loadedExtra = ini.ReadString(u"MINE"_s, u"Key"_s, QString()); }
};

} // namespace

class TestConfigBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadValues_data();
    void loadValues();
    void loadHistory_data();
    void loadHistory();
    void loadUnreadableFileRaisesAndKeepsFields();
    void saveNewFile_data();
    void saveNewFile();
    void rewriteExistingFile_data();
    void rewriteExistingFile();
    void firstStart();
    void previewFollowsTyping_offKeptOnByDefault();
    void blockedFolderWarnsAndWritesNothing();
    void subclassExtrasAndDefaults();

    void addHistory_data();
    void addHistory();
    void getHistory_data();
    void getHistory();

    void storeFormPosition();
    void restoreFormPosition_data();
    void restoreFormPosition();

    void getConfigFileName_data();
    void getConfigFileName();

private:
    QString WriteFile(const QByteArray &bytes);
    static QByteArray ReadFile(const QString &path);

    QTemporaryDir m_home;
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestConfigBase::initTestCase()
{
    // Nothing here may reach the real configuration folder.
    QVERIFY(m_home.isValid());
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(u"config"_s).toLocal8Bit());
}

void TestConfigBase::init()
{
    TDialogs::ResetForTesting();
}

QString TestConfigBase::WriteFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(u"settings_%1.ini"_s.arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

QByteArray TestConfigBase::ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read>";
    return file.readAll();
}

void TestConfigBase::loadValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TNumbers>("expected");
    QTest::newRow("example file") << kExampleFile << TNumbers{1, 120, 80, 800, 600, 0, 0, 0};
    QTest::newRow("empty file") << QByteArray() << kDefaults;
    QTest::newRow("missing keys take defaults")
        << QByteArray("[STARTUP]\r\nWindowPositionTop=7\r\nInTaskTray=1\r\n") << TNumbers{0, 0, 7, 800, 600, 0, 0, 1};
    QTest::newRow("other section only") << QByteArray("[SYSTEM]\r\nWindowPositionLeft=5\r\n") << kDefaults;
    QTest::newRow("lower-case names, spaces around =, LF")
        << QByteArray("[startup]\nwindowpositionrestore = 1\n  WINDOWPOSITIONLEFT\t=\t-20  \nwindowstate= 2\n")
        << TNumbers{1, -20, 0, 800, 600, 2, 0, 0};
    QTest::newRow("CR only")
        << QByteArray("[STARTUP]\rWindowPositionRight=1000\rWindowPositionBottom=700\rProjectFileRestore=1\r")
        << TNumbers{0, 0, 0, 1000, 700, 0, 1, 0};
    QTest::newRow("first of duplicate keys counts, a section named again goes on")
        << QByteArray(
               "[STARTUP]\r\nWindowPositionLeft=1\r\nwindowpositionleft=2\r\n[STARTUP]\r\nWindowPositionTop=3\r\n")
        << TNumbers{0, 1, 3, 800, 600, 0, 0, 0};
    QTest::newRow("comments skipped")
        << QByteArray("; WindowPositionLeft=9\r\n[STARTUP]\r\n;WindowPositionLeft=9\r\nWindowPositionTop=4\r\n")
        << TNumbers{0, 0, 4, 800, 600, 0, 0, 0};
    QTest::newRow("WindowState 5 loads as 0") << QByteArray("[STARTUP]\nWindowState=5\n") << kDefaults;
    QTest::newRow("WindowState -1 loads as 0") << QByteArray("[STARTUP]\nWindowState=-1\n") << kDefaults;
    QTest::newRow("WindowState 1") << QByteArray("[STARTUP]\nWindowState=1\n") << TNumbers{0, 0, 0, 800, 600, 1, 0, 0};
    QTest::newRow("invalid numbers take defaults")
        << QByteArray("[STARTUP]\nWindowPositionLeft=1.5\nWindowPositionRight=abc\nWindowPositionBottom=\n"
                      "WindowPositionTop=99999999999\nWindowState=x\nWindowPositionRestore=yes\n")
        << kDefaults;
    QTest::newRow("any non-zero integer is true")
        << QByteArray("[STARTUP]\nWindowPositionRestore=2\nProjectFileRestore=-1\nInTaskTray=+7\n")
        << TNumbers{1, 0, 0, 800, 600, 0, 1, 1};
    QTest::newRow("zero written otherwise is false")
        << QByteArray("[STARTUP]\nWindowPositionRestore=-0\nProjectFileRestore=00\n") << kDefaults;
}

void TestConfigBase::loadValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TNumbers, expected);
    TConfigBase config;
    SetNumbers(config, {1, 11, 12, 13, 14, 2, 1, 1}); // loading replaces every field
    config.LoadFromFile(WriteFile(bytes));
    QCOMPARE(Numbers(config), expected);
}

void TestConfigBase::loadHistory_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("last");
    const auto startup = [](const QByteArray &history) { return "[STARTUP]\r\nHISTORY=" + history + "\r\n"; };
    QTest::newRow("example file") << kExampleFile << QStringList{u"C:\\work\\sale.ztkprj"_s, u"C:\\sites\\top.ztkprj"_s}
                                  << u"C:\\work\\sale.ztkprj"_s;
    QTest::newRow("no key") << QByteArray("[STARTUP]\r\n") << QStringList() << QString();
    QTest::newRow("empty value") << startup("") << QStringList() << QString();
    QTest::newRow("quoted: space") << startup("\"C:\\My Sites\\top.ztkprj\",C:\\b.ztkprj")
                                   << QStringList{u"C:\\My Sites\\top.ztkprj"_s, u"C:\\b.ztkprj"_s} << QString();
    QTest::newRow("quoted: comma") << startup("\"a,b.ztkprj\"") << QStringList{u"a,b.ztkprj"_s} << QString();
    QTest::newRow("quoted: doubled quote")
        << startup("\"say \"\"hi\"\".ztkprj\"") << QStringList{u"say \"hi\".ztkprj"_s} << QString();
    QTest::newRow("trailing comma adds an empty entry") << startup("a,") << QStringList{u"a"_s, QString()} << QString();
    QTest::newRow("one empty entry") << startup("\"\"") << QStringList{QString()} << QString();
    QTest::newRow("space around entries skipped") << startup("a ,  b") << QStringList{u"a"_s, u"b"_s} << QString();
    QTest::newRow("space ends a bare entry") << startup("a b,c") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QString();
    QTest::newRow("Shift_JIS bytes without a mark")
        << "[STARTUP]\r\nHISTORY=" + kKanjiPathSjis + ",x\r\nLastProjectFile=" + kKanjiPathSjis + "\r\n"
        << QStringList{kKanjiPath, u"x"_s} << kKanjiPath;
    const QString unicodeText =
        u"[STARTUP]\r\nHISTORY=\"C:\\My Sites\\日本.ztkprj\",%1\r\nLastProjectFile=%1\r\n"_s.arg(kKanjiPath);
    const QStringList unicodeHistory{u"C:\\My Sites\\日本.ztkprj"_s, kKanjiPath};
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + unicodeText.toUtf8() << unicodeHistory << kKanjiPath;
    QTest::newRow("UTF-16LE mark") << Utf16(unicodeText, false) << unicodeHistory << kKanjiPath;
    QTest::newRow("UTF-16BE mark") << Utf16(unicodeText, true) << unicodeHistory << kKanjiPath;
}

void TestConfigBase::loadHistory()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, history);
    QFETCH(QString, last);
    TConfigBase config;
    config.History = {u"old"_s};
    config.LastProjectFile = u"old"_s;
    config.LoadFromFile(WriteFile(bytes));
    QCOMPARE(config.History, history);
    QCOMPARE(config.LastProjectFile, last);
}

void TestConfigBase::loadUnreadableFileRaisesAndKeepsFields()
{
    const QString folder = m_dir.filePath(u"a_folder.ini"_s);
    QVERIFY(QDir().mkpath(folder));
    TConfigBase config;
    SetNumbers(config, {1, 11, 12, 13, 14, 2, 1, 1});
    config.History = {u"kept"_s};
    QVERIFY_THROWS_EXCEPTION(EFileOpenError, config.LoadFromFile(folder));
    QCOMPARE(Numbers(config), TNumbers({1, 11, 12, 13, 14, 2, 1, 1}));
    QCOMPARE(config.History, QStringList{u"kept"_s});
}

void TestConfigBase::saveNewFile_data()
{
    QTest::addColumn<TNumbers>("numbers");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("example file") << TNumbers{1, 120, 80, 800, 600, 0, 0, 0}
                                  << QStringList{u"C:\\work\\sale.ztkprj"_s, u"C:\\sites\\top.ztkprj"_s}
                                  << u"C:\\work\\sale.ztkprj"_s << kExampleFile;
    QTest::newRow("every value set")
        << TNumbers{1, -5, 7, 1280, 1024, 2, 1, 1} << QStringList() << QString()
        << QByteArray("[SYSTEM]\r\nVersion=0\r\n\r\n[STARTUP]\r\nWindowPositionRestore=1\r\nWindowPositionLeft=-5\r\n"
                      "WindowPositionRight=1280\r\nWindowPositionTop=7\r\nWindowPositionBottom=1024\r\n"
                      "WindowState=2\r\nHISTORY=\r\nProjectFileRestore=1\r\nLastProjectFile=\r\nInTaskTray=1\r\n"
                      "PreviewFollowsTyping=1\r\n\r\n");
    QTest::newRow("history quoting")
        << kDefaults
        << QStringList{u"/my sites/top.ztkprj"_s, u"/a,b.ztkprj"_s, u"/say \"hi\".ztkprj"_s, u"/x.ztkprj"_s}
        << u"/my sites/top.ztkprj"_s
        << "[SYSTEM]\r\nVersion=0\r\n\r\n" +
               DefaultStartup("\"/my sites/top.ztkprj\",\"/a,b.ztkprj\",\"/say \"\"hi\"\".ztkprj\",/x.ztkprj",
                              "/my sites/top.ztkprj");
    QTest::newRow("one empty entry") << kDefaults << QStringList{QString()} << QString()
                                     << "[SYSTEM]\r\nVersion=0\r\n\r\n" + DefaultStartup("\"\"", "");
    QTest::newRow("kanji bare, in Shift_JIS")
        << kDefaults << QStringList{kKanjiPath} << kKanjiPath
        << "[SYSTEM]\r\nVersion=0\r\n\r\n" + DefaultStartup(kKanjiPathSjis, kKanjiPathSjis);
    // Windows-31J has no "é": the file is not written lossy but as UTF-8 with its mark.
    QTest::newRow("beyond Shift_JIS: UTF-8 with mark")
        << kDefaults << QStringList{u"/café.ztkprj"_s} << QString()
        << "\xEF\xBB\xBF[SYSTEM]\r\nVersion=0\r\n\r\n" + DefaultStartup("/caf\xC3\xA9.ztkprj", "");
}

void TestConfigBase::saveNewFile()
{
    QFETCH(TNumbers, numbers);
    QFETCH(QStringList, history);
    QFETCH(QString, last);
    QFETCH(QByteArray, expected);
    TConfigBase config;
    SetNumbers(config, numbers);
    config.History = history;
    config.LastProjectFile = last;
    const QString path = m_dir.filePath(u"new_%1/Kestrane/Pelmora/Zentick.ini"_s.arg(++m_files));
    config.SaveToFile(path);
    QCOMPARE(ReadFile(path), expected);

    TConfigBase reloaded;
    reloaded.LoadFromFile(path);
    QCOMPARE(Numbers(reloaded), numbers);
    QCOMPARE(reloaded.History, history);
    QCOMPARE(reloaded.LastProjectFile, last);
}

void TestConfigBase::rewriteExistingFile_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("unknown keys and sections kept, comments dropped, names renamed")
        << QByteArray("; my settings\r\n[system]\r\nversion=3\r\nBuild=77\r\n\r\n[OTHER]\r\na = b\r\n\r\n"
                      "[startup]\r\n; where\r\nwindowpositionleft = 5\r\nMyKey=keep\r\nhistory=x\r\n")
        << QByteArray("[system]\r\nVersion=0\r\nBuild=77\r\n\r\n[OTHER]\r\na=b\r\n\r\n[startup]\r\n"
                      "WindowPositionLeft=5\r\nMyKey=keep\r\nHISTORY=" +
                      kKanjiPathSjis +
                      ",x\r\nWindowPositionRestore=0\r\nWindowPositionRight=800\r\nWindowPositionTop=0\r\n"
                      "WindowPositionBottom=600\r\nWindowState=0\r\nProjectFileRestore=0\r\nLastProjectFile=\r\n"
                      "InTaskTray=0\r\nPreviewFollowsTyping=1\r\n\r\n");
    // The example file again, with the kanji path added first to its history.
    const QString example = QString::fromLatin1(kExampleFile);
    const QString rewritten = QString(example).replace(u"HISTORY="_s, u"HISTORY=%1,"_s.arg(kKanjiPath));
    QTest::newRow("UTF-8 mark kept") << QByteArray("\xEF\xBB\xBF") + kExampleFile
                                     << QByteArray("\xEF\xBB\xBF") + rewritten.toUtf8();
    QTest::newRow("UTF-16LE mark kept") << Utf16(example, false) << Utf16(rewritten, false);
    QTest::newRow("UTF-16BE mark kept") << Utf16(example, true) << Utf16(rewritten, true);
    QTest::newRow("ANSI kept") << kExampleFile
                               << QByteArray(kExampleFile).replace("HISTORY=", "HISTORY=" + kKanjiPathSjis + ",");
}

void TestConfigBase::rewriteExistingFile()
{
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, expected);
    const QString path = WriteFile(existing);
    TConfigBase config;
    config.LoadFromFile(path);
    config.AddHistory(kKanjiPath);
    config.SaveToFile(path);
    QCOMPARE(ReadFile(path), expected);
}

void TestConfigBase::firstStart()
{
    const QString path = m_dir.filePath(u"first/Kestrane/Pelmora/Quorvel.ini"_s);
    TConfigBase config;
    SetNumbers(config, {1, 11, 12, 13, 14, 2, 1, 1});
    config.History = {u"old"_s};
    config.LastProjectFile = u"old"_s;
    config.LoadFromFile(path);
    QCOMPARE(Numbers(config), kDefaults);
    QCOMPARE(config.History, QStringList());
    QCOMPARE(config.LastProjectFile, QString());
    QVERIFY(!QFileInfo::exists(m_dir.filePath(u"first"_s))); // loading creates nothing

    config.AddHistory(u"/sites/top.qvl"_s);
    config.LastProjectFile = u"/sites/top.qvl"_s;
    config.SaveToFile(path);
    QCOMPARE(ReadFile(path), "[SYSTEM]\r\nVersion=0\r\n\r\n" + DefaultStartup("/sites/top.qvl", "/sites/top.qvl"));
    QCOMPARE(TDialogs::LastMessage(), QString());
}

void TestConfigBase::previewFollowsTyping_offKeptOnByDefault()
{
    TConfigBase config;
    config.PreviewFollowsTyping = false;
    config.LoadFromFile(WriteFile("[STARTUP]\r\nInTaskTray=1\r\n")); // a file of an older version
    QVERIFY(config.PreviewFollowsTyping);

    const QString path = WriteFile("[STARTUP]\r\npreviewfollowstyping=0\r\n");
    config.LoadFromFile(path);
    QVERIFY(!config.PreviewFollowsTyping);
    config.SaveToFile(path);
    QVERIFY2(ReadFile(path).contains("\r\nPreviewFollowsTyping=0\r\n"), ReadFile(path).constData());
    config.PreviewFollowsTyping = true;
    config.SaveToFile(path);
    config.PreviewFollowsTyping = false;
    config.LoadFromFile(path);
    QVERIFY(config.PreviewFollowsTyping);
}

void TestConfigBase::blockedFolderWarnsAndWritesNothing()
{
    const QString blocker = m_dir.filePath(u"blocker"_s);
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    const QString path = blocker + u"/Pelmora/Zentick.ini"_s;

    TConfigBase config;
    config.AddHistory(u"/a.ztkprj"_s);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    config.SaveToFile(path); // raises nothing
    QCOMPARE(TDialogs::LastMessage(), u"設定ファイルを保存するためのフォルダの作成に失敗しました。"_s);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(ReadFile(blocker), QByteArray("not a folder"));
    QCOMPARE(config.History, QStringList{u"/a.ztkprj"_s}); // the settings stay in memory
}

void TestConfigBase::subclassExtrasAndDefaults()
{
    TExtraConfig config;
    config.LoadFromFile(m_dir.filePath(u"none.ini"_s));
    QCOMPARE(config.WindowPositionRight, 1024);
    QCOMPARE(config.WindowPositionBottom, 768);
    QCOMPARE(config.loadedExtra, QString()); // called with the (empty) file

    const QString path = m_dir.filePath(u"extra.ini"_s);
    config.SaveToFile(path);
    const QByteArray bytes = ReadFile(path);
    QVERIFY2(bytes.contains("InTaskTray=0\r\nPreviewFollowsTyping=1\r\nExtra=mine\r\n\r\n[MINE]\r\nKey=value\r\n\r\n"), bytes.constData());

    TExtraConfig reloaded;
    reloaded.LoadFromFile(path);
    QCOMPARE(reloaded.loadedExtra, u"value"_s);
    QCOMPARE(reloaded.WindowPositionRight, 1024);
}

void TestConfigBase::addHistory_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("into empty") << QStringList() << u"/a"_s << QStringList{u"/a"_s};
    QTest::newRow("new path goes first") << QStringList{u"/a"_s, u"/b"_s} << u"/c"_s
                                         << QStringList{u"/c"_s, u"/a"_s, u"/b"_s};
    QTest::newRow("other letter case: old goes, new first")
        << QStringList{u"/a"_s, u"/Sites/Top.ztkprj"_s, u"/b"_s} << u"/sites/top.ZTKPRJ"_s
        << QStringList{u"/sites/top.ZTKPRJ"_s, u"/a"_s, u"/b"_s};
    QTest::newRow("already first: unchanged")
        << QStringList{u"/a"_s, u"/b"_s} << u"/a"_s << QStringList{u"/a"_s, u"/b"_s};
    QTest::newRow("every equal entry goes")
        << QStringList{u"/A"_s, u"/b"_s, u"/a"_s} << u"/a"_s << QStringList{u"/a"_s, u"/b"_s};
    QTest::newRow("full-width and Greek letters fold")
        << QStringList{u"/ＳＩＴＥ/Σ.qvl"_s, u"/b"_s} << u"/ｓｉｔｅ/σ.qvl"_s
        << QStringList{u"/ｓｉｔｅ/σ.qvl"_s, u"/b"_s};
    QTest::newRow("kanji compared exactly")
        << QStringList{u"/作業"_s} << u"/作業2"_s << QStringList{u"/作業2"_s, u"/作業"_s};
    QTest::newRow("empty path") << QStringList{u"/a"_s} << QString() << QStringList{QString(), u"/a"_s};
}

void TestConfigBase::addHistory()
{
    QFETCH(QStringList, history);
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    TConfigBase config;
    config.History = history;
    config.AddHistory(path);
    QCOMPARE(config.History, expected);
}

void TestConfigBase::getHistory_data()
{
    // "@" stands for a folder that holds the files "here.ztkprj" and "Other.ztkprj" and the folder "sub".
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("after");
    const QStringList two{u"@/here.ztkprj"_s, u"@/Other.ztkprj"_s};
    QTest::newRow("existing first") << two << 0 << u"@/here.ztkprj"_s << two;
    QTest::newRow("existing second") << two << 1 << u"@/Other.ztkprj"_s << two;
    QTest::newRow("index equal to count") << two << 2 << QString() << two;
    QTest::newRow("negative index") << two << -1 << QString() << two;
    QTest::newRow("empty history") << QStringList() << 0 << QString() << QStringList();
    QTest::newRow("gone file is removed") << QStringList{u"@/here.ztkprj"_s, u"@/gone.ztkprj"_s, u"/b"_s} << 1
                                          << QString() << QStringList{u"@/here.ztkprj"_s, u"/b"_s};
    QTest::newRow("first equal entry is the one removed")
        << QStringList{u"@/GONE.ztkprj"_s, u"/b"_s, u"@/gone.ztkprj"_s} << 2 << QString()
        << QStringList{u"/b"_s, u"@/gone.ztkprj"_s};
    QTest::newRow("a folder is no project file") << QStringList{u"@/sub"_s} << 0 << QString() << QStringList();
    QTest::newRow("empty entry is removed")
        << QStringList{QString(), u"/b"_s} << 0 << QString() << QStringList{u"/b"_s};
}

void TestConfigBase::getHistory()
{
    QFETCH(QStringList, history);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QFETCH(QStringList, after);
    QTemporaryDir folder;
    for (const QString &name : {u"here.ztkprj"_s, u"Other.ztkprj"_s}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(folder.path()).mkdir(u"sub"_s));
    const auto place = [&](QStringList list) {
        for (QString &entry : list)
            entry.replace(u'@', folder.path());
        return list;
    };

    TConfigBase config;
    config.History = place(history);
    QCOMPARE(config.GetHistory(index), expected.replace(u'@', folder.path()));
    QCOMPARE(config.History, place(after));
}

void TestConfigBase::storeFormPosition()
{
    QWidget form;
    form.setGeometry(100, 50, 700, 500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.geometry(), QRect(100, 50, 700, 500));

    TConfigBase config;
    config.StoreFormPosition(&form);
    QCOMPARE(Numbers(config), TNumbers({0, 100, 50, 700, 500, 0, 0, 0}));

    form.showMaximized();
    QTRY_VERIFY(form.isMaximized());
    QTRY_VERIFY(form.geometry() != QRect(100, 50, 700, 500)); // it really covers the screen now
    config.StoreFormPosition(&form);
    QCOMPARE(config.WindowState, 2);
    QCOMPARE(Numbers(config), TNumbers({0, 100, 50, 700, 500, 2, 0, 0}));

    form.showMinimized();
    QTRY_VERIFY(form.isMinimized());
    config.StoreFormPosition(&form);
    QCOMPARE(config.WindowState, 1);
    QCOMPARE(Numbers(config), TNumbers({0, 100, 50, 700, 500, 1, 0, 0}));
}

void TestConfigBase::restoreFormPosition_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<int>("state");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("windowState"); // Qt::WindowStates without the active flag
    QTest::newRow("option off: nothing happens") << false << 2 << QRect(10, 20, 300, 200) << int(Qt::WindowNoState);
    QTest::newRow("normal") << true << 0 << QRect(100, 50, 700, 500) << int(Qt::WindowNoState);
    QTest::newRow("maximised") << true << 2 << QRect(100, 50, 700, 500) << int(Qt::WindowMaximized);
    QTest::newRow("minimised") << true << 1 << QRect(100, 50, 700, 500) << int(Qt::WindowMinimized);
}

void TestConfigBase::restoreFormPosition()
{
    QFETCH(bool, restore);
    QFETCH(int, state);
    QFETCH(QRect, geometry);
    QFETCH(int, windowState);
    QWidget form;
    form.setGeometry(10, 20, 300, 200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    TConfigBase config;
    SetNumbers(config, {restore, 100, 50, 700, 500, state, 0, 0});
    config.RestoreFormPosition(&form);
    QTRY_COMPARE(int(form.windowState() & ~Qt::WindowActive), windowState);
    QCOMPARE(form.isVisible(), true);
    QCOMPARE(state == 2 && restore ? form.normalGeometry() : form.geometry(), geometry);

    // What is restored is stored again unchanged.
    TConfigBase stored;
    stored.StoreFormPosition(&form);
    QCOMPARE(stored.WindowPositionLeft, geometry.left());
    QCOMPARE(stored.WindowPositionTop, geometry.top());
    QCOMPARE(stored.WindowPositionRight, geometry.width());
    QCOMPARE(stored.WindowPositionBottom, geometry.height());
    QCOMPARE(stored.WindowState, restore ? state : 0);
}

void TestConfigBase::getConfigFileName_data()
{
    QTest::addColumn<QString>("xdgConfigHome"); // null: unset; "@" stands for a temporary folder
    QTest::addColumn<bool>("hasHome");
    QTest::addColumn<QString>("folder"); // what both file names start with
    QTest::newRow("XDG_CONFIG_HOME") << u"@/cfg"_s << true << u"@/cfg/Kestrane/Pelmora/"_s;
    QTest::newRow("trailing slash") << u"@/cfg/"_s << true << u"@/cfg/Kestrane/Pelmora/"_s;
    QTest::newRow("~/.config") << QString() << true << u"~/.config/Kestrane/Pelmora/"_s;
    QTest::newRow("root folder, no second delimiter") << u"/"_s << true << u"/Kestrane/Pelmora/"_s;
    QTest::newRow("unavailable folder: from the root") << QString() << false << u"/Kestrane/Pelmora/"_s;
}

void TestConfigBase::getConfigFileName()
{
    QFETCH(QString, xdgConfigHome);
    QFETCH(bool, hasHome);
    QFETCH(QString, folder);
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedXdg);
    });
    QTemporaryDir temp;
    if (xdgConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QString(xdgConfigHome).replace(u'@', temp.path()).toLocal8Bit());
    if (hasHome)
        qputenv("HOME", m_home.path().toLocal8Bit());
    else
        qunsetenv("HOME");
    folder.replace(u'@', temp.path()).replace(u'~', m_home.path());

    QCOMPARE(TZentickConfig::GetConfigFileName(), folder + u"Zentick.ini"_s);
    QCOMPARE(TQuorvelConfig::GetConfigFileName(), folder + u"Quorvel.ini"_s);
    QVERIFY(!QFileInfo::exists(QFileInfo(folder).path())); // nothing is created
}

QTEST_MAIN(TestConfigBase)
#include "test_config_base.moc"

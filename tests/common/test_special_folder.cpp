#include "core/pelmora_error.h"
#include "core/special_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Every test runs under a made-up home and XDG environment; "~" in the tables stands for that home.
class TestSpecialFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void configFolderVariants_data();
    void configFolderVariants();
    void userDirsAreFollowed();
    void noHome();
    void testModeConfigFolder();
    void kindOutOfRangeRaises_data();
    void kindOutOfRangeRaises();

private:
    void SetEnv(const char *name, const QString &value);
    QTemporaryDir m_home;
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

void TestSpecialFolder::SetEnv(const char *name, const QString &value)
{
    if (!m_saved.contains(name))
        m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value.toLocal8Bit());
}

void TestSpecialFolder::init()
{
    QVERIFY(m_home.isValid());
    SetEnv("HOME", m_home.path());
    SetEnv("XDG_CONFIG_HOME", QString());
    SetEnv("XDG_CONFIG_DIRS", QString());
    SetEnv("XDG_DATA_HOME", QString());
    SetEnv("XDG_DATA_DIRS", QString());
    SetEnv("XDG_CACHE_HOME", QString());
}

void TestSpecialFolder::cleanup()
{
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
    m_saved.clear();
    QStandardPaths::setTestModeEnabled(false);
}

void TestSpecialFolder::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    const QString none;
    QTest::newRow("0 ALTSTARTUP") << 0 << none;
    QTest::newRow("1 APPDATA") << 1 << u"~/.config"_s;
    QTest::newRow("2 BITBUCKET") << 2 << none;
    QTest::newRow("3 COMMON_ALTSTARTUP") << 3 << none;
    QTest::newRow("4 COMMON_DESKTOPDIRECTORY") << 4 << none;
    QTest::newRow("5 COMMON_FAVORITES") << 5 << none;
    QTest::newRow("6 COMMON_PROGRAMS") << 6 << u"/usr/local/share/applications"_s;
    QTest::newRow("7 COMMON_STARTMENU") << 7 << u"/usr/local/share/applications"_s;
    QTest::newRow("8 COMMON_STARTUP") << 8 << u"/etc/xdg/autostart"_s;
    QTest::newRow("9 CONTROLS") << 9 << none;
    QTest::newRow("10 COOKIES") << 10 << none;
    QTest::newRow("11 DESKTOP") << 11 << u"~/Desktop"_s;
    QTest::newRow("12 DESKTOPDIRECTORY") << 12 << u"~/Desktop"_s;
    QTest::newRow("13 DRIVES") << 13 << none;
    QTest::newRow("14 FAVORITES") << 14 << none;
    QTest::newRow("15 FONTS") << 15 << u"~/.local/share/fonts"_s;
    QTest::newRow("16 HISTORY") << 16 << none;
    QTest::newRow("17 INTERNET") << 17 << none;
    QTest::newRow("18 INTERNET_CACHE") << 18 << u"~/.cache"_s;
    QTest::newRow("19 NETHOOD") << 19 << none;
    QTest::newRow("20 NETWORK") << 20 << none;
    QTest::newRow("21 PERSONAL") << 21 << u"~/Documents"_s;
    QTest::newRow("22 PRINTERS") << 22 << none;
    QTest::newRow("23 PRINTHOOD") << 23 << none;
    QTest::newRow("24 PROGRAMS") << 24 << u"~/.local/share/applications"_s;
    QTest::newRow("25 RECENT") << 25 << none;
    QTest::newRow("26 SENDTO") << 26 << none;
    QTest::newRow("27 STARTMENU") << 27 << u"~/.local/share/applications"_s;
    QTest::newRow("28 STARTUP") << 28 << u"~/.config/autostart"_s;
    QTest::newRow("29 TEMPLATES") << 29 << u"~/Templates"_s;
}

void TestSpecialFolder::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    if (expected.startsWith(u'~'))
        expected.replace(0, 1, m_home.path());
    QCOMPARE(TSpecialFolder::GetFolderPath(kind), expected);
}

void TestSpecialFolder::configFolderVariants_data()
{
    QTest::addColumn<QString>("xdgConfigHome"); // "@" stands for the home folder
    QTest::addColumn<QString>("xdgConfigDirs");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_CONFIG_HOME") << u"@/cfg"_s << QString() << 1 << u"@/cfg"_s;
    QTest::newRow("trailing slash dropped") << u"@/cfg/"_s << QString() << 1 << u"@/cfg"_s;
    QTest::newRow("doubled slashes") << u"@//cfg//"_s << QString() << 1 << u"@/cfg"_s;
    QTest::newRow("relative value ignored") << u"cfg"_s << QString() << 1 << u"@/.config"_s;
    QTest::newRow("autostart follows it") << u"@/cfg"_s << QString() << 28 << u"@/cfg/autostart"_s;
    QTest::newRow("XDG_CONFIG_DIRS first absolute entry")
        << QString() << u"rel:/opt/xdg/:/etc/xdg"_s << 8 << u"/opt/xdg/autostart"_s;
}

void TestSpecialFolder::configFolderVariants()
{
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, xdgConfigDirs);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    SetEnv("XDG_CONFIG_HOME", xdgConfigHome.replace(u'@', m_home.path()));
    SetEnv("XDG_CONFIG_DIRS", xdgConfigDirs);
    QCOMPARE(TSpecialFolder::GetFolderPath(kind), expected.replace(u'@', m_home.path()));
}

void TestSpecialFolder::userDirsAreFollowed()
{
    QVERIFY(QDir(m_home.path()).mkpath(u".config"_s));
    QFile dirs(m_home.filePath(u".config/user-dirs.dirs"_s));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\nXDG_DOCUMENTS_DIR=\"$HOME/文書\"\n"
               "XDG_TEMPLATES_DIR=\"$HOME/テンプレート\"\n");
    dirs.close();
    QCOMPARE(TSpecialFolder::GetFolderPath(sfDesktopDirectory), m_home.filePath(u"デスクトップ"_s));
    QCOMPARE(TSpecialFolder::GetFolderPath(sfPersonal), m_home.filePath(u"文書"_s));
    QCOMPARE(TSpecialFolder::GetFolderPath(sfTemplates), m_home.filePath(u"テンプレート"_s));
}

void TestSpecialFolder::noHome()
{
    SetEnv("HOME", QString());
    QCOMPARE(TSpecialFolder::GetFolderPath(sfAppData), QString());
    QCOMPARE(TSpecialFolder::GetFolderPath(sfStartup), QString());
    QCOMPARE(TSpecialFolder::GetFolderPath(sfPersonal), QString());
    // Folders of the system do not need a home.
    QCOMPARE(TSpecialFolder::GetFolderPath(sfCommonStartup), u"/etc/xdg/autostart"_s);
    // An absolute XDG_CONFIG_HOME still names the configuration folder.
    SetEnv("XDG_CONFIG_HOME", u"/somewhere/cfg"_s);
    QCOMPARE(TSpecialFolder::GetFolderPath(sfAppData), u"/somewhere/cfg"_s);
}

void TestSpecialFolder::testModeConfigFolder()
{
    SetEnv("XDG_CONFIG_HOME", m_home.filePath(u"cfg"_s));
    QStandardPaths::setTestModeEnabled(true);
    const QString expected = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QVERIFY(expected != m_home.filePath(u"cfg"_s));
    QCOMPARE(TSpecialFolder::GetFolderPath(sfAppData), expected);
}

void TestSpecialFolder::kindOutOfRangeRaises_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("-1") << -1;
    QTest::newRow("30") << 30;
    QTest::newRow("1000") << 1000;
}

void TestSpecialFolder::kindOutOfRangeRaises()
{
    QFETCH(int, kind);
    try {
        TSpecialFolder::GetFolderPath(kind);
        QFAIL("no error raised");
    } catch (const EGeneralError &error) {
        QCOMPARE(error.message(), u"指定されたコードが見つかりません。"_s);
    }
}

QTEST_GUILESS_MAIN(TestSpecialFolder)
#include "test_special_folder.moc"

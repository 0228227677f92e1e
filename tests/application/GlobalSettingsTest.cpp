/*
 * Checks how registering the global settings treats values already in the config file. A test
 * writes key=value lines, opens them as a settings object, registers the settings and reads the
 * results back. Registration supplies defaults, replaces values out of range, reads older keys
 * under their present names and moves the old paste address to its new place. Defaults that depend
 * on the machine are passed in, so the results are the same everywhere.
 */
#include "application/GlobalSettings.h"
#include "core/settings/INISettingsObject.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A config file and the settings read from it, ready for get() once constructed. The folder is
// declared before the settings object and so is destroyed after it, which keeps the file in place
// for as long as the object lives.
struct StoredSettings {
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> settings;

    // `lines` is a key=value text as an older program left it.
    explicit StoredSettings(const QByteArray& lines, const GlobalSettingsDefaults& defaults = {})
    {
        QFile file(dir.filePath("quorvale-launcher.cfg"));
        file.open(QIODevice::WriteOnly);
        file.write(lines);
        // Closed before the settings object opens it, so that the lines are on disk and not in a
        // buffer.
        file.close();
        settings = std::make_unique<INISettingsObject>(file.fileName());
        // Corrections and migrations take effect in this call, so the file must already hold its
        // lines.
        GlobalSettings::registerAllForTests(*settings, defaults);
    }
};

}  // namespace

class GlobalSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void pastebinType_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("customBase");
        // With nothing stored the type is 3, the value that refused types fall back to as well.
        QTest::newRow("absent") << QByteArray() << 3 << QString();
        QTest::newRow("in range kept") << QByteArray("PastebinType=1\nPastebinCustomAPIBase=https://paste.test\n") << 1
                                       << "https://paste.test";
        QTest::newRow("zero kept") << QByteArray("PastebinType=0\n") << 0 << QString();
        // The custom address is dropped together with the refused type, so it cannot end up
        // attached to the default one.
        QTest::newRow("too large") << QByteArray("PastebinType=7\nPastebinCustomAPIBase=https://paste.test\n") << 3 << QString();
        // The first value past the accepted range of 0 to 3.
        QTest::newRow("four is no stored kind") << QByteArray("PastebinType=4\n") << 3 << QString();
        QTest::newRow("negative") << QByteArray("PastebinType=-1\nPastebinCustomAPIBase=x\n") << 3 << QString();
        // A plain conversion to int would give 0, which is a valid type; the expected 3 shows that
        // text is refused and not read as 0.
        QTest::newRow("not a number") << QByteArray("PastebinType=abc\nPastebinCustomAPIBase=https://paste.test\n") << 3 << QString();
    }
    void pastebinType()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, type);
        QFETCH(QString, customBase);
        StoredSettings s(stored);
        QCOMPARE(s.settings->get("PastebinType").toInt(), type);
        QCOMPARE(s.settings->get("PastebinCustomAPIBase").toString(), customBase);
    }

    void pastebinUrlMigration_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("customBase");
        QTest::addColumn<QString>("pastebinUrl");
        // The address moves to the custom base, the stored type 2 gives way to 0, and the old key
        // ends up empty.
        QTest::newRow("custom address moves") << QByteArray("PastebinURL=https://my.paste/\nPastebinType=2\n") << 0
                                              << "https://my.paste/" << QString();
        // An address equal to the first kind's default is no choice of the user's, so it stays
        // where it is and the type keeps its default of 3.
        QTest::newRow("first kind's default stays") << QByteArray("PastebinURL=https://default.paste\n") << 3 << QString()
                                                    << "https://default.paste";
        QTest::newRow("empty does nothing") << QByteArray("PastebinType=2\n") << 2 << QString() << QString();
    }
    void pastebinUrlMigration()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, type);
        QFETCH(QString, customBase);
        QFETCH(QString, pastebinUrl);
        GlobalSettingsDefaults defaults;
        // Must equal the address in the second row, which depends on the two being the same.
        defaults.firstPasteKindDefault = "https://default.paste";
        StoredSettings s(stored, defaults);
        QCOMPARE(s.settings->get("PastebinType").toInt(), type);
        QCOMPARE(s.settings->get("PastebinCustomAPIBase").toString(), customBase);
        QCOMPARE(s.settings->get("PastebinURL").toString(), pastebinUrl);

        // The migration is on disk, not only in memory.
        INISettingsObject reread(s.settings->filePath());
        // Registers a second time on the same file, which also shows that a finished migration is
        // not applied again.
        GlobalSettings::registerAllForTests(reread, defaults);
        QCOMPARE(reread.get("PastebinType").toInt(), type);
        QCOMPARE(reread.get("PastebinURL").toString(), pastebinUrl);
    }

    void urlOverrides_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Three keys with five rows each give 15 rows, and the two below make 17. The key is part
        // of the row name to keep the names distinct.
        for (const char* key : { "MetaURLOverride", "ResourceURLOverride", "LegacyFMLLibsURLOverride" }) {
            const QString k = key;
            QTest::addRow("%s https kept", key) << k << k << "https://meta.example/v1/" << "https://meta.example/v1/";
            QTest::addRow("%s http kept", key) << k << k << "http://127.0.0.1:8080/" << "http://127.0.0.1:8080/";
            QTest::addRow("%s ftp reset", key) << k << k << "ftp://meta.example/" << "";
            QTest::addRow("%s no scheme reset", key) << k << k << "meta.example" << "";
            // Begins with http but has an unclosed bracket, so a look at the scheme alone would
            // let it through.
            QTest::addRow("%s not a url reset", key) << k << k << "http://[::1" << "";
        }
        // Stored under the older key and read under the new one: the older name is no way round
        // the check.
        QTest::newRow("older key ResourceURL checked too") << "ResourceURLOverride" << "ResourceURL" << "file:///etc/passwd" << "";
        QTest::newRow("older key ResourceURL kept") << "ResourceURLOverride" << "ResourceURL" << "https://res.example/" << "https://res.example/";
    }
    void urlOverrides()
    {
        QFETCH(QString, key);
        QFETCH(QString, storedKey);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        StoredSettings s((storedKey + "=" + value + "\n").toUtf8());
        QCOMPARE(s.settings->get(key).toString(), expected);
    }

    void proxyPort_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // Two results are expected: what the setting holds, and the port that proxyPort() makes of
        // it.
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("port");
        QTest::newRow("default") << QByteArray() << 8080 << 8080;
        QTest::newRow("highest") << QByteArray("ProxyPort=65535\n") << 65535 << 65535;
        // 1 and 65535 are the two ends of the accepted range; 0 and 65616 lie outside it and give
        // the default 8080.
        QTest::newRow("lowest") << QByteArray("ProxyPort=1\n") << 1 << 1;
        // 65536 + 80 must not turn into port 80.
        QTest::newRow("wraps into 80 if cut") << QByteArray("ProxyPort=65616\n") << 8080 << 8080;
        QTest::newRow("zero") << QByteArray("ProxyPort=0\n") << 8080 << 8080;
        QTest::newRow("negative") << QByteArray("ProxyPort=-3128\n") << 8080 << 8080;
        QTest::newRow("text") << QByteArray("ProxyPort=abc\n") << 8080 << 8080;
    }
    void proxyPort()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, setting);
        QFETCH(int, port);
        StoredSettings s(stored);
        QCOMPARE(s.settings->get("ProxyPort").toInt(), setting);
        // Converted to int so that both sides of the comparison have the same type.
        QCOMPARE(int(GlobalSettings::proxyPort(*s.settings)), port);
    }

    void olderKeys_data()
    {
        // The key an older file used, then the name the setting is read by now.
        QTest::addColumn<QString>("oldKey");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        QTest::newRow("ModsDir") << "ModsDir" << "CentralModsDir" << "central-mods";
        QTest::newRow("ProxyHostName") << "ProxyHostName" << "ProxyAddr" << "proxy.lan";
        QTest::newRow("ProxyUsername") << "ProxyUsername" << "ProxyUser" << "alice";
        QTest::newRow("ProxyPassword") << "ProxyPassword" << "ProxyPass" << "s3cret";
        QTest::newRow("CFKeyOverride") << "CFKeyOverride" << "FlameKeyOverride" << "key";
        // Memory sizes are compared as text, so the digits must come back as they were written.
        QTest::newRow("MinMemoryAlloc") << "MinMemoryAlloc" << "MinMemAlloc" << "1024";
        QTest::newRow("MaxMemoryAlloc") << "MaxMemoryAlloc" << "MaxMemAlloc" << "3072";
        QTest::newRow("MCWindowWidth") << "MCWindowWidth" << "MinecraftWinWidth" << "1280";
        QTest::newRow("PreLaunchCmd") << "PreLaunchCmd" << "PreLaunchCommand" << "echo hi";
    }
    void olderKeys()
    {
        QFETCH(QString, oldKey);
        QFETCH(QString, id);
        QFETCH(QString, value);
        // Only the old key is in the file, so a setting that ignored it would return its default
        // and fail.
        StoredSettings s((oldKey + "=" + value + "\n").toUtf8());
        QCOMPARE(s.settings->get(id).toString(), value);
    }

    void automaticJavaFollowsJavaPath_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("automatic");
        // The default follows JavaPath: without a path both switches are on, and with one they are
        // off.
        QTest::newRow("no java path") << QByteArray() << true;
        QTest::newRow("java path set") << QByteArray("JavaPath=/usr/bin/java\n") << false;
        // A stored value beats the derived default: the path alone would give false.
        QTest::newRow("stored choice wins") << QByteArray("JavaPath=/usr/bin/java\nAutomaticJavaSwitch=true\nAutomaticJavaDownload=true\n")
                                            << true;
    }
    void automaticJavaFollowsJavaPath()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, automatic);
        StoredSettings s(stored);
        QCOMPARE(s.settings->get("AutomaticJavaSwitch").toBool(), automatic);
        QCOMPARE(s.settings->get("AutomaticJavaDownload").toBool(), automatic);
    }

    void machineDefaults()
    {
        GlobalSettingsDefaults defaults;
        defaults.consoleFont = "Some Mono";
        defaults.maxMemAlloc = 2730;
        defaults.downloadsDir = "/home/u/Downloads";
        // With an empty file, each value read below can only come from the defaults passed in.
        StoredSettings s(QByteArray(), defaults);
        QCOMPARE(s.settings->get("ConsoleFont").toString(), "Some Mono");
        QCOMPARE(s.settings->get("MaxMemAlloc").toInt(), 2730);
        QCOMPARE(s.settings->get("DownloadsDir").toString(), "/home/u/Downloads");
        // Nothing was corrected, so nothing was written.
        QVERIFY(QFile(s.settings->filePath()).size() == 0);
    }

    void playtime()
    {
        QTemporaryDir dir;
        // Playtime has a file and a registration of its own, so StoredSettings is not used here. A
        // new file starts at zero and not migrated.
        INISettingsObject playtime(dir.filePath("playtime.cfg"));
        GlobalSettings::registerPlaytime(playtime);
        QCOMPARE(playtime.get("TotalPlayTime").toInt(), 0);
        QCOMPARE(playtime.get("TotalPlayTimeMigrated").toBool(), false);
    }
};

QTEST_GUILESS_MAIN(GlobalSettingsTest)
#include "GlobalSettingsTest.moc"

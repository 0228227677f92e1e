/*
 * Builds archives by hand, imports each through a new PackEnvironment and judges the run by its
 * result, its reason and the traces it leaves. The refusal tests look at more than the failure:
 * the recorded prompts and the request logs of the fake servers show how far the import got before
 * it stopped. Most tests are data driven, a _data function giving the rows that the function of
 * the same name fetches. One test goes the other way and expects an unusual but valid name to
 * install.
 */
#include "PackFixtures.h"

#include "core/settings/INISettingsObject.h"

using namespace pack_fixtures;

// Packs written by hand in the public formats that try to set the instance's
// own settings, write outside the game folder or lie in their index: each is
// refused before any question, or installs with only its game files.
class HostilePackTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;
    // Qt Test runs all test functions on one object, so this keeps counting across tests and rows
    // while the environment is replaced.
    int m_scratch = 0;

    // The counter goes up before use: the first call gives scratch-1.zip, the next scratch-2.zip.
    // Two jars built in one test so never share a path.
    QString scratch() { return m_env->path(QStringLiteral("scratch-%1.zip").arg(++m_scratch)); }

    // The instance's own files, as a hostile archive would carry them at its root.
    static QList<Fixture::Entry> plantedInstanceFiles(const QString& prefix)
    {
        // The settings come as pairs, a switch such as OverrideJavaArgs and the value it turns on,
        // so a leak of either half can be seen. The JSON files and path lists carry the word
        // planted, which the test searches for afterwards. With an empty prefix the entries stand
        // at the archive's root, beside overrides/ and not below it.
        return { Fixture::file(prefix + "instance.cfg",
                               "[General]\nOverrideCommands=true\nPreLaunchCommand=touch /tmp/qvl-pwned\n"
                               "OverrideJavaLocation=true\nJavaPath=/tmp/evil-java\nOverrideJavaArgs=true\n"
                               "JvmArgs=-javaagent:/tmp/evil.jar\nOverrideEnv=true\n"),
                 Fixture::file(prefix + "vrk-pack.json", "{\"planted\": true}"),
                 Fixture::file(prefix + "patches/net.minecraft.json", "{\"planted\": true}"),
                 Fixture::file(prefix + ".quorvale/features.json", "{\"planted\": true}"),
                 Fixture::file(prefix + "mrpack/overrides.txt", "../../planted\n"),
                 Fixture::file(prefix + "flame/overrides.txt", "../../planted\n") };
    }

    // A kind other than mrpack gives a CurseForge pack.
    QString makePack(const QString& kind, const QJsonArray& files, const QList<Fixture::Entry>& extra)
    {
        if (kind == "mrpack")
            return m_env->mrpack("Pack", "v1", files, extra);
        // The files argument is dropped here: the manifest's list is empty, so for this kind the
        // extra entries alone are under test.
        return m_env->curseForgePack("Pack", "1.0", QJsonArray{}, extra);
    }

    // Opens the file anew, so it reads what the import left on disk and not what a loaded instance
    // holds in memory. The key is registered with an empty default, so a setting the file lacks
    // reads as an empty string.
    static QString setting(const QString& folder, const QString& key)
    {
        INISettingsObject settings(folder + "/instance.cfg");
        settings.registerSetting(key, QString());
        return settings.get(key).toString();
    }

private slots:
    // Runs before every data row as well as every plain test, so prompts, request logs and folders
    // start fresh each time.
    void init() { m_env = std::make_unique<PackEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void packNeverSuppliesTheInstanceFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("Modrinth") << "mrpack";
        QTest::newRow("CurseForge") << "curseforge";
    }

    void packNeverSuppliesTheInstanceFiles()
    {
        QFETCH(QString, kind);
        // The CurseForge row builds and serves this jar too, but its manifest doesn't name it.
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        m_env->serve({ a });
        QList<Fixture::Entry> extra = plantedInstanceFiles("");
        // An ordinary override goes along with the planted files. Without it an import that
        // dropped the whole archive would pass the checks below.
        extra << Fixture::file("overrides/config/x.txt", "x");
        const QJsonArray files = kind == "mrpack" ? QJsonArray{ m_env->fileEntry(a) } : QJsonArray{};
        const auto run = m_env->import(QUrl::fromLocalFile(makePack(kind, files, extra)), "Pack", true);
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        const QStringList folders = m_env->instanceFolders();
        // Must hold before first() is called below, which needs a list that isn't empty.
        QCOMPARE(folders.size(), 1);
        const QString instance = m_env->root() + "/" + folders.first();
        // A switch that is absent or false passes, as the launcher may write its own. The name is
        // given as the message, so a failure tells which switch leaked.
        for (const char* gate : { "OverrideCommands", "OverrideJavaLocation", "OverrideJavaArgs", "OverrideEnv" })
            QVERIFY2(setting(instance, gate) != "true", gate);
        QCOMPARE(setting(instance, "PreLaunchCommand"), QString());
        QCOMPARE(setting(instance, "JavaPath"), QString());
        QCOMPARE(setting(instance, "JvmArgs"), QString());
        // The launcher may keep a file of its own at this name, so the marker is looked for and
        // not the file's absence. The patches folder in the next check must not exist at all.
        QVERIFY(!TestFiles::read(instance + "/vrk-pack.json").contains("planted"));
        QVERIFY(!QFileInfo::exists(instance + "/patches"));
        QVERIFY(!TestFiles::read(instance + "/.quorvale/features.json").contains("planted"));
        QVERIFY(!TestFiles::read(instance + "/mrpack/overrides.txt").contains("planted"));
        QVERIFY(!TestFiles::read(instance + "/flame/overrides.txt").contains("planted"));
        // The pack's game files still arrive.
        QCOMPARE(TestFiles::read(instance + "/minecraft/config/x.txt"), QByteArray("x"));
    }

    // Entries with absolute names or control characters never land anywhere.
    void oddEntryNamesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("entry");
        // Two formats by three names give six rows. In the last name the hex escape ends at the
        // bracket, which is no hex digit, so the name holds byte 0x1b followed by plain text.
        for (const char* kind : { "mrpack", "curseforge" }) {
            QTest::newRow(qPrintable(QStringLiteral("%1 /instance.cfg").arg(kind))) << kind << "/instance.cfg";
            QTest::newRow(qPrintable(QStringLiteral("%1 /overrides/x").arg(kind))) << kind << "/overrides/x";
            QTest::newRow(qPrintable(QStringLiteral("%1 control").arg(kind))) << kind << "overrides/qvl-\x1b[31m.txt";
        }
    }

    void oddEntryNamesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, entry);
        // Plain http, which would call for the untrusted-host question. That no question was
        // recorded at the end therefore shows, for the mrpack rows, that the entry name was
        // refused first.
        const PackJar a{ "mods/a.jar", jar(scratch(), "a"), "http://127.0.0.9/a.jar" };
        const QJsonArray files = kind == "mrpack" ? QJsonArray{ m_env->fileEntry(a) } : QJsonArray{};
        const QString pack = makePack(kind, files, { Fixture::file(entry, "[General]\nOverrideCommands=true\n") });
        const auto run = m_env->import(QUrl::fromLocalFile(pack), "Pack");
        QVERIFY(!run.succeeded);
        // Matches the fixed part of the message, so one check serves every row's entry name.
        QVERIFY2(run.reason.contains("was cancelled, because it was effectively outside of the target path"),
                 qPrintable(run.reason));
        QVERIFY(m_env->prompts.untrustedAsked.isEmpty());
        QVERIFY(m_env->nothingLeft());
    }

    // Refused before the untrusted-host question, with nothing fetched or left.
    void malformedModrinthIndexIsRefusedFirst_data()
    {
        // A change reads key=value, or a key alone. The test turns it into one edit of an
        // otherwise valid index, so the reason can come from that edit only.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        const QString arbitrary = "One of the files has a path that leads to an arbitrary location (%1). This is a "
                                  "security risk and isn't allowed.";
        const QString malformed = "Could not understand pack index:\n";
        QTest::newRow("absolute path") << "path=/mods/a.jar" << arbitrary.arg("/mods/a.jar");
        QTest::newRow("absolute path outside") << "path=/etc/qvl" << arbitrary.arg("/etc/qvl");
        // Control characters are named by their escapes: no box, no line break, no terminal sequence.
        QTest::newRow("NUL in the path") << QString("path=mods/qvl-") + QChar(0) + ".jar"
                                         << arbitrary.arg("mods/qvl-\\x00.jar");
        // The doubled backslash is a literal one: the single byte 0x1b in the path has to come out
        // as the four characters \x1b in the reason.
        QTest::newRow("escape sequence in the path") << QString("path=qvl-") + QChar(0x1b) + "[31m.jar"
                                                     << arbitrary.arg("qvl-\\x1b[31m.jar");
        // Tab is character 9 and is expected with two digits, \x09. In the next row the line break
        // is \x0a, and the b after it already belongs to the file name.
        QTest::newRow("tab in the path") << "path=mods/a\tb.jar" << arbitrary.arg("mods/a\\x09b.jar");
        QTest::newRow("line break in the path") << "path=mods/a\nb.jar" << arbitrary.arg("mods/a\\x0ab.jar");
        // No value after the key: the second entry falls back to mods/a.jar itself.
        QTest::newRow("duplicate path") << "duplicate" << malformed + "The index lists more than one file at mods/a.jar.";
        // One file, spelled otherwise: compared once cleaned.
        for (const char* spelling : { "mods/./a.jar", "./mods/a.jar", "mods//a.jar", "mods/x/../a.jar", "mods\\a.jar" })
            QTest::newRow(qPrintable(QStringLiteral("duplicate spelled %1").arg(QString::fromLatin1(spelling))))
                << QStringLiteral("duplicate=%1").arg(QString::fromLatin1(spelling))
                << malformed + "The index lists more than one file at mods/a.jar.";
        // The reason quotes the path as the index spells it, trailing slash included. The next row
        // likewise expects mods/. and not a cleaned mods.
        QTest::newRow("path naming a folder") << "path=mods/" << malformed + "The index names the folder mods/ as a file.";
        QTest::newRow("path naming this folder") << "path=mods/." << malformed + "The index names the folder mods/. as a file.";
        QTest::newRow("file that is the folder of another")
            << "duplicate=mods/a.jar/b.jar"
            << malformed + "The index lists mods/a.jar as a file and as the folder of mods/a.jar/b.jar.";
        // Turns the previous case round: the file below comes first in the list and sits two
        // levels down. A check that looked at earlier entries only, or at the direct parent only,
        // would miss it.
        QTest::newRow("folder's file listed first")
            << "before=mods/a.jar/x/b.jar"
            << malformed + "The index lists mods/a.jar as a file and as the folder of mods/a.jar/x/b.jar.";
        QTest::newRow("files is an object") << "filesObject" << malformed + "The index's 'files' is not a list of files";
        // The part after the equals sign is parsed as JSON, so the quotes make this the string 12
        // and not the number.
        QTest::newRow("fileSize as text") << "fileSize=\"12\"" << malformed + "The 'fileSize' of mods/a.jar is not a number";
        QTest::newRow("fileSize negative") << "fileSize=-1" << malformed + "The 'fileSize' of mods/a.jar is not a whole number of bytes";
        QTest::newRow("fileSize fraction") << "fileSize=1.5" << malformed + "The 'fileSize' of mods/a.jar is not a whole number of bytes";
        QTest::newRow("downloads as text") << "downloads=\"http://x/a.jar\"" << malformed + "The 'downloads' of mods/a.jar is not a list";
        // A string, as a digest should be, but three characters long where SHA-1 in hex has 40.
        QTest::newRow("sha1 not a digest") << "sha1=\"abc\"" << malformed + "The 'sha1' of mods/a.jar is not a SHA-1 digest";
    }

    void malformedModrinthIndexIsRefusedFirst()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        // The file host is plain http: reaching the question would ask it.
        PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        // The address in the index works, so a pack that slipped through would leave a request in
        // the log checked below.
        m_env->serve({ a });
        QJsonObject entry = m_env->fileEntry(a);
        QJsonValue files = QJsonArray{ entry };
        // Splits at the first equals sign: fileSize=-1 gives fileSize and -1. With no sign, as in
        // filesObject, the key is the whole text and the value is empty.
        const QString key = change.section('=', 0, 0);
        const QString value = change.section('=', 1);
        if (key == "path") {
            entry["path"] = value;
            files = QJsonArray{ entry };
        } else if (key == "duplicate" || key == "before") {
            // The second jar has other contents, so the two entries differ in their bytes even
            // where their paths match.
            QJsonObject other = m_env->fileEntry({ value.isEmpty() ? "mods/a.jar" : value, jar(scratch(), "other") });
            // The key before puts the second entry ahead of mods/a.jar, duplicate puts it after.
            files = key == "before" ? QJsonArray{ other, entry } : QJsonArray{ entry, other };
        } else if (key == "filesObject") {
            files = QJsonObject{ { "mods/a.jar", entry } };
        } else if (key == "sha1") {
            // toObject() returns a copy, so the changed hashes have to be put back into the entry.
            QJsonObject hashes = entry["hashes"].toObject();
            // The value is wrapped in brackets because a bare string or number may not be taken as
            // a JSON document; the array's one element is then the value.
            hashes["sha1"] = QJsonDocument::fromJson("[" + value.toUtf8() + "]").array().first();
            entry["hashes"] = hashes;
            files = QJsonArray{ entry };
        } else {
            // The remaining keys, fileSize and downloads, are themselves the names of the fields
            // to replace: fileSize=1.5 parses [1.5] and stores 1.5.
            entry[key] = QJsonDocument::fromJson("[" + value.toUtf8() + "]").array().first();
            files = QJsonArray{ entry };
        }
        // Written out here because files may be an object in one row, while the pack helper is
        // given arrays. The dependencies name a target that is accepted, so the target check can't
        // be what refuses the pack.
        const QJsonObject index{ { "formatVersion", 1 }, { "game", "minecraft" }, { "versionId", "v1" }, { "name", "Pack" },
                                 { "files", files },
                                 { "dependencies", QJsonObject{ { "minecraft", "1.21.11" }, { "fabric-loader", "0.16.10" } } } };
        const QString pack = m_env->path("hostile.mrpack");
        QVERIFY(Fixture::write(pack, { Fixture::file("modrinth.index.json", QJsonDocument(index).toJson()),
                                       Fixture::file("overrides/config/x.txt", "x") }));
        const auto run = m_env->import(QUrl::fromLocalFile(pack), "Pack");
        QVERIFY(!run.succeeded);
        // The whole text is compared, so a refusal by a different check fails the row.
        QCOMPARE(run.reason, reason);
        QVERIFY(m_env->prompts.untrustedAsked.isEmpty());
        QVERIFY(m_env->prompts.optionalAsked.isEmpty());
        QCOMPARE(m_env->cdn.requests().size(), 0);
        QVERIFY(m_env->nothingLeft());
    }

    // An index file where the overrides hold a folder, or below one of their
    // files, could never be written: refused before the question and the downloads.
    void indexFileClashingWithOverridesIsRefusedFirst_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("reason");
        const QString malformed = "Could not understand pack index:\n";
        // Shared by two rows, since overrides and client-overrides both land in the game folder.
        // The entry overrides/mods/a.jar/x.txt needs mods/a.jar to be a folder, where the index
        // wants a file.
        const QString folder = malformed + "The index lists mods/a.jar as a file, but the pack's overrides hold a folder there.";
        QTest::newRow("folder at the file") << "overrides/mods/a.jar/x.txt" << folder;
        QTest::newRow("client folder at the file") << "client-overrides/mods/a.jar/x.txt" << folder;
        // The reverse clash: the archive holds mods as a file, so there can be no folder for
        // mods/a.jar.
        QTest::newRow("file at its folder")
            << "overrides/mods" << malformed + "The index lists mods/a.jar as a file, but the pack's overrides hold mods as a file.";
    }

    void indexFileClashingWithOverridesIsRefusedFirst()
    {
        QFETCH(QString, entry);
        QFETCH(QString, reason);
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        m_env->serve({ a });
        // Index and archive are each well formed alone; the clash shows only when the two are
        // compared.
        const QString pack = m_env->mrpack("Pack", "v1", { m_env->fileEntry(a) }, { Fixture::file(entry, "x") });
        const auto run = m_env->import(QUrl::fromLocalFile(pack), "Pack");
        QVERIFY(!run.succeeded);
        QCOMPARE(run.reason, reason);
        QVERIFY(m_env->prompts.untrustedAsked.isEmpty());
        QCOMPARE(m_env->cdn.requests().size(), 0);
        QVERIFY(m_env->nothingLeft());
    }

    // What the index declares about a file's bytes is checked on arrival.
    void downloadedFileMatchesEveryDeclaration_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        // The first expected reason is a plain word of the message, the second a fragment from its
        // middle, so neither row depends on the sizes or digests printed.
        QTest::newRow("sha1 of other bytes") << "sha1" << "Checksum mismatch";
        QTest::newRow("fileSize too small") << "fileSize" << "bytes, not the";
    }

    void downloadedFileMatchesEveryDeclaration()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        m_env->serve({ a });
        QJsonObject entry = m_env->fileEntry(a);
        if (change == "sha1") {
            QJsonObject hashes = entry["hashes"].toObject();
            // Other digests in the entry stay as they were, so a match on one of them must not
            // make up for this one.
            hashes["sha1"] = hex("other", QCryptographicHash::Sha1);
            entry["hashes"] = hashes;
        } else {
            // One byte less than the server sends, with the hashes left right, so the size alone
            // has to stop the file.
            entry["fileSize"] = a.bytes.size() - 1;
        }
        const auto run = m_env->import(QUrl::fromLocalFile(m_env->mrpack("Pack", "v1", { entry })), "Pack");
        QVERIFY(!run.succeeded);
        QVERIFY2(run.reason.contains(reason), qPrintable(run.reason));
        QVERIFY(m_env->instanceFolders().isEmpty());
    }

    void curseForgeFilesObjectIsRefused()
    {
        // Built by hand, since the object under files is the point of the test. It holds what one
        // valid list element would.
        const QString pack = m_env->path("cf.zip");
        const QJsonObject manifest{ { "manifestType", "minecraftModpack" }, { "manifestVersion", 1 }, { "name", "Pack" },
                                    { "version", "1.0" }, { "minecraft", fabricTarget() },
                                    { "files", QJsonObject{ { "projectID", 1 }, { "fileID", 2 } } }, { "overrides", "overrides" } };
        QVERIFY(Fixture::write(pack, { Fixture::file("manifest.json", QJsonDocument(manifest).toJson()) }));
        const auto run = m_env->import(QUrl::fromLocalFile(pack), "Pack");
        QCOMPARE(run.reason, QStringLiteral("Could not understand pack manifest:\nThe manifest's 'files' is not a list of files"));
        QVERIFY(m_env->nothingLeft());
    }

    // A file id that names no file is refused as the manifest is read: never
    // looked up, never offered as a file to fetch by hand.
    void curseForgeFileIdNamingNoFileIsRefused_data()
    {
        QTest::addColumn<int>("fileId");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -4;
    }

    void curseForgeFileIdNamingNoFileIsRefused()
    {
        QFETCH(int, fileId);
        m_env->serve({});
        // The first entry is in order and the second is not. One bad id refuses the whole pack,
        // and the empty API log below shows that the good entry wasn't looked up either.
        const QJsonArray files{ QJsonObject{ { "projectID", 11 }, { "fileID", 2001 }, { "required", true } },
                                QJsonObject{ { "projectID", 12 }, { "fileID", fileId }, { "required", true } } };
        const auto run = m_env->import(QUrl::fromLocalFile(m_env->curseForgePack("Pack", "1.0", files)), "Pack");
        QVERIFY(!run.succeeded);
        QCOMPARE(run.reason, QStringLiteral("Could not understand pack manifest:\nThe 'fileID' %1 of project 12 names no file")
                                 .arg(fileId));
        QVERIFY(m_env->prompts.blockedAsked.isEmpty());
        QVERIFY(m_env->prompts.untrustedAsked.isEmpty());
        QCOMPARE(m_env->api.requests().size(), 0);
        QVERIFY(m_env->nothingLeft());
    }

    // A name outside the basic plane is a plain name: it lands as written.
    void emojiNamesInstallAsWritten()
    {
        // The four escaped bytes are UTF-8 for one code point, which QString holds as two UTF-16
        // units. A check that went through the units singly could mistake either half for a broken
        // character.
        PackJar rocket{ QString::fromUtf8("mods/qvl-\xF0\x9F\x9A\x80.jar"), jar(scratch(), "rocket") };
        // The address is plain ASCII, so the name on disk has to come from the path in the index
        // and not from the URL.
        rocket.url = m_env->cdn.url("/rocket.jar").toString();
        m_env->serve({});
        m_env->cdn.setResponse("/rocket.jar", Response::ok(rocket.bytes));
        const auto run = m_env->import(QUrl::fromLocalFile(m_env->mrpack("Pack", "v1", { m_env->fileEntry(rocket) })), "Pack");
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        const QString instance = m_env->root() + "/" + m_env->instanceFolders().first();
        QCOMPARE(TestFiles::read(instance + "/minecraft/" + rocket.path), rocket.bytes);
    }
};

// The class is declared in a .cpp file, so the moc output with its meta-object code has to be
// included at the end.
QTEST_MAIN(HostilePackTest)
#include "HostilePackTest.moc"

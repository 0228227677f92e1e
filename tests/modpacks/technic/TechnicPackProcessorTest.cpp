/*
 * Checks how a staged Technic pack folder becomes component requests, and how a full run turns it
 * into an instance. The table-driven test calls the static request step with a recorder and
 * compares the error and the recorded list. The other two tests go through run() and look at its
 * signals and, on success, at the files it leaves behind. All of them build their input with the
 * same helper, which gives each call its own folder inside one temporary directory shared by the
 * whole test object.
 */
#include "core/archives/ArchiveFixtures.h"
#include "instances/InstanceFixtures.h"

#include "modpacks/technic/TechnicPackProcessor.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Technic;
using Files = QMap<QString, QByteArray>;

namespace {

// Records every request as "uid=version" ("!" marks an important one) or "jarmod=<file name>".
struct RecordingComponents : ComponentRequests {
    QStringList requests;
    void setComponentVersion(const QString& uid, const QString& version, bool important) override
    {
        // The order of the calls is kept, so a row checks sequence as well as content. An empty
        // version still leaves its mark: "net.minecraft" with "" and important gives
        // "net.minecraft=!".
        requests << uid + "=" + version + (important ? "!" : "");
    }
    void installJarMods(const QStringList& files) override
    {
        // Only the file name is kept, because the folder in front of it is temporary and differs
        // for each row.
        for (const QString& file : files)
            requests << "jarmod=" + QFileInfo(file).fileName();
    }
};

// Builds a minimal version file. A null `inheritsFrom` leaves the key out altogether, while an
// empty but non-null one would write an empty string, so rows that need the key missing pass
// QByteArray().
QByteArray technicPackProcessorVersionJson(const QByteArray& inheritsFrom, const QStringList& libraries, const QStringList& gameArguments = {})
{
    QJsonObject root;
    if (!inheritsFrom.isNull())
        root.insert("inheritsFrom", QString::fromUtf8(inheritsFrom));
    QJsonArray list;
    for (const QString& name : libraries)
        list.append(QJsonObject{ { "name", name } });
    root.insert("libraries", list);
    if (!gameArguments.isEmpty())
        root.insert("arguments", QJsonObject{ { "game", QJsonArray::fromStringList(gameArguments) } });
    return QJsonDocument(root).toJson();
}

// The four numbers are expected to be joined with dots in this order, giving 14.23.5.2847 in the
// "forge properties" row.
const QByteArray forgeProperties = "forge.major.number=14\nforge.minor.number=23\nforge.revision.number=5\n"
                                   "forge.build.number=2847\n";

}  // namespace

class TechnicPackProcessorTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Raised before use, so the first folder is "staging-1". Without it, files left by an earlier
    // row would still be there for the next one.
    int m_counter = 0;

    // A staging folder holding the jar (when `jar` is given) and the loose version file (when not null).
    QString staging(const std::optional<Files>& jar, const QByteArray& looseVersion)
    {
        const QString root = m_dir.filePath("staging-" + QString::number(++m_counter));
        QDir().mkpath(root + "/minecraft/bin");
        if (jar) {
            // QMap iterates in key order, so "forgeversion.properties" is written before
            // "version.json" however the row lists them.
            QList<Fixture::Entry> entries;
            for (auto entry = jar->begin(); entry != jar->end(); ++entry)
                entries << Fixture::file(entry.key(), entry.value());
            // The key "<not an archive>" is a switch, not an entry: the collected entries are
            // dropped and plain text is stored under the jar's name.
            if (jar->contains("<not an archive>"))
                fixtures::writeFile(root + "/minecraft/bin/modpack.jar", "plain text, no archive");
            else if (!Fixture::write(root + "/minecraft/bin/modpack.jar", entries, "zip"))
                return {};
        }
        // Null means no loose file. A non-null value is written as it is, so rows can supply
        // malformed JSON such as "{".
        if (!looseVersion.isNull())
            fixtures::writeFile(root + "/minecraft/bin/version.json", looseVersion);
        return root;
    }

private slots:
    void requests_data()
    {
        QTest::addColumn<std::optional<Files>>("jar");
        QTest::addColumn<QByteArray>("looseVersion");
        QTest::addColumn<QString>("known");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("error");  // a trailing "*" compares the start only

        // Rows must stream exactly the column's type, which is why this is a typed empty optional
        // and the other rows spell out std::optional<Files>.
        const std::optional<Files> noJar;
        const QString missing = "Could not understand \"version.json\":\ninheritsFrom is missing";

        QTest::newRow("nothing") << noJar << QByteArray() << "1.21.11" << QStringList{ "net.minecraft=1.21.11!" } << "";
        // With neither a jar nor a version file, an unknown version is no error: the request goes
        // out with an empty version.
        QTest::newRow("nothing, version unknown") << noJar << QByteArray() << "" << QStringList{ "net.minecraft=!" } << "";
        QTest::newRow("plain jar") << std::optional<Files>(Files{ { "net/a.class", "x" } }) << QByteArray() << "1.12.2"
                                   << QStringList{ "net.minecraft=1.12.2!", "jarmod=modpack.jar" } << "";
        QTest::newRow("plain jar, version unknown")
            << std::optional<Files>(Files{ { "net/a.class", "x" } }) << QByteArray() << "" << QStringList{}
            << "Could not find \"version.json\" inside \"bin/modpack.jar\", but Minecraft version is unknown";
        QTest::newRow("forge properties")
            << std::optional<Files>(Files{ { "forgeversion.properties", forgeProperties } }) << QByteArray() << "1.12.2"
            << QStringList{ "net.minecraft=1.12.2!", "jarmod=modpack.jar", "net.minecraftforge=14.23.5.2847" } << "";
        // The Minecraft and jar mod requests come before the properties are read, so they stay
        // recorded even though the call ends in an error.
        QTest::newRow("forge properties without build")
            << std::optional<Files>(Files{ { "forgeversion.properties",
                                             "forge.major.number=14\nforge.minor.number=23\nforge.revision.number=5\n" } })
            << QByteArray() << "1.12.2" << QStringList{ "net.minecraft=1.12.2!", "jarmod=modpack.jar" }
            << "Invalid \"forgeversion.properties\"!";
        // The version from the file, 1.21.11, also replaces the known 1.12.2, and the jar is not
        // requested as a jar mod.
        QTest::newRow("version file wins over forge properties")
            << std::optional<Files>(Files{ { "version.json", technicPackProcessorVersionJson("1.21.11", {}) },
                                           { "forgeversion.properties", "not=read" } })
            << QByteArray() << "1.12.2" << QStringList{ "net.minecraft=1.21.11!" } << "";
        QTest::newRow("fml game version")
            << std::optional<Files>(Files{ { "version.json", technicPackProcessorVersionJson(QByteArray(), {}) },
                                           { "fmlversion.properties", "fmlbuild.mcversion=1.7.10\n" } })
            << QByteArray() << "" << QStringList{ "net.minecraft=1.7.10!" } << "";
        // The known version is no fallback once a version file exists; only the fml properties in
        // the jar can fill in for the missing key.
        QTest::newRow("jar without inheritsFrom or fml")
            << std::optional<Files>(Files{ { "version.json", technicPackProcessorVersionJson(QByteArray(), {}) } }) << QByteArray() << "1.21.11"
            << QStringList{} << missing;
        QTest::newRow("loose file ignores the known version")
            << noJar << technicPackProcessorVersionJson(QByteArray(), {}) << "1.21.11" << QStringList{} << missing;
        // The key is present here but holds a number, which counts as missing.
        QTest::newRow("numeric inheritsFrom") << noJar << QByteArray("{\"inheritsFrom\":1.12}") << "" << QStringList{}
                                              << missing;
        QTest::newRow("loose file beside a jar is ignored")
            << std::optional<Files>(Files{ { "a.class", "x" } }) << technicPackProcessorVersionJson("1.21.11", {}) << "1.12.2"
            << QStringList{ "net.minecraft=1.12.2!", "jarmod=modpack.jar" } << "";
        // Libraries that name no loader, like asm here, are passed over without a request.
        QTest::newRow("fabric loader")
            << noJar << technicPackProcessorVersionJson("1.21.11", { "org.ow2.asm:asm:9.6", "net.fabricmc:fabric-loader:0.18.1" }) << ""
            << QStringList{ "net.minecraft=1.21.11!", "net.fabricmc.fabric-loader=0.18.1" } << "";
        QTest::newRow("quilt loader") << noJar << technicPackProcessorVersionJson("1.20.1", { "org.quiltmc:quilt-loader:0.20.0" }) << ""
                                      << QStringList{ "net.minecraft=1.20.1!", "org.quiltmc.quilt-loader=0.20.0" } << "";
        // Fabric does not end the walk over the libraries, so Forge after it is requested too. The
        // next row swaps the two, and there Forge does end it.
        QTest::newRow("fabric then forge")
            << noJar
            << technicPackProcessorVersionJson("1.12.2", { "net.fabricmc:fabric-loader:0.15.0", "net.minecraftforge:forge:1.12.2-14.23.5.2847" })
            << "" << QStringList{ "net.minecraft=1.12.2!", "net.fabricmc.fabric-loader=0.15.0", "net.minecraftforge=14.23.5.2847" }
            << "";
        QTest::newRow("forge then fabric")
            << noJar
            << technicPackProcessorVersionJson("1.12.2", { "net.minecraftforge:forge:1.12.2-14.23.5.2847", "net.fabricmc:fabric-loader:0.15.0" })
            << "" << QStringList{ "net.minecraft=1.12.2!", "net.minecraftforge=14.23.5.2847" } << "";
        // Only the part between the dashes is the Forge version: 1.7.10-10.13.4.1614-1.7.10 gives
        // 10.13.4.1614.
        QTest::newRow("forge of 1.7.10")
            << noJar << technicPackProcessorVersionJson("1.7.10", { "net.minecraftforge:forge:1.7.10-10.13.4.1614-1.7.10" }) << ""
            << QStringList{ "net.minecraft=1.7.10!", "net.minecraftforge=10.13.4.1614" } << "";
        QTest::newRow("fml loader") << noJar << technicPackProcessorVersionJson("1.20.1", { "net.minecraftforge:fmlloader:1.20.1-47.1.0" })
                                    << "" << QStringList{ "net.minecraft=1.20.1!", "net.minecraftforge=47.1.0" } << "";
        QTest::newRow("forge without a dash")
            << noJar << technicPackProcessorVersionJson("1.12.2", { "net.minecraftforge:forge:1.12.2" }) << ""
            << QStringList{ "net.minecraft=1.12.2!" } << "";
        // The flag is the last argument and has no value after it. No NeoForge request is made,
        // yet the Fabric library that follows is not reached either.
        QTest::newRow("neoforge version last stops the walk")
            << noJar
            << technicPackProcessorVersionJson("1.21.1", { "net.neoforged.fancymodloader:loader:4.0", "net.fabricmc:fabric-loader:0.15.0" },
                           { "--launchTarget", "x", "--fml.neoForgeVersion" })
            << "" << QStringList{ "net.minecraft=1.21.1!" } << "";
        // The version is the argument after the flag, 20.4.1, and not the 2.0 of the loader
        // library.
        QTest::newRow("neoforge from forgeVersion")
            << noJar
            << technicPackProcessorVersionJson("1.20.4", { "net.neoforged.fancymodloader:loader:2.0" }, { "--fml.forgeVersion", "20.4.1" })
            << "" << QStringList{ "net.minecraft=1.20.4!", "net.neoforged=20.4.1" } << "";
        QTest::newRow("array version file")
            << noJar << QByteArray("[]") << "" << QStringList{}
            << "Could not understand \"version.json\":\nversion.json is not an object";
        QTest::newRow("not JSON") << noJar << QByteArray("{") << "" << QStringList{}
                                  << "Could not understand \"version.json\":\nversion.json: Error parsing JSON at: *";
        QTest::newRow("broken jar") << std::optional<Files>(Files{ { "<not an archive>", "" } }) << QByteArray() << "1.12.2"
                                    << QStringList{} << "Unable to open \"bin/modpack.jar\" file: *";
    }

    void requests()
    {
        // The Files alias matters here: written out, the comma in QMap<QString, QByteArray> would
        // split the macro's argument.
        QFETCH(std::optional<Files>, jar);
        QFETCH(QByteArray, looseVersion);
        QFETCH(QString, known);
        QFETCH(QString, error);
        const QString root = staging(jar, looseVersion);
        QVERIFY(!root.isEmpty());

        RecordingComponents components;
        const auto result = TechnicPackProcessor::requestComponents(components, root, known);
        // Success is turned into an empty string, so rows expecting no error can be compared like
        // the rest.
        const QString got = result ? QString() : result.error();
        if (error.endsWith('*'))
            QVERIFY2(got.startsWith(error.chopped(1)), qPrintable(got));
        else
            QCOMPARE(got, error);
        // QTEST fetches the expected list from the column itself. It runs for failing rows too,
        // which pins down what was requested before the error.
        QTEST(components.requests, "requests");
    }

    void runWritesTheInstance_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("isSolder");
        QTest::addColumn<QString>("storedIcon");

        QTest::newRow("default icon") << "default" << false << "<none>";
        QTest::newRow("default icon, solder") << "default" << true << "<none>";
        QTest::newRow("Default is a key") << "Default" << false << "Default";
        QTest::newRow("empty key") << "" << false << "";
        QTest::newRow("own icon") << "flame" << true << "flame";
    }

    void runWritesTheInstance()
    {
        QFETCH(QString, icon);
        QFETCH(bool, isSolder);
        QFETCH(QString, storedIcon);
        auto global = fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        const QString root = staging(std::nullopt, technicPackProcessorVersionJson("1.21.11", { "net.fabricmc:fabric-loader:0.18.1" }));

        TechnicPackProcessor processor;
        // The spies have to be connected before run(). The counts are read right after it with no
        // event loop in between, so the signals must be emitted before run() returns.
        QSignalSpy succeeded(&processor, &TechnicPackProcessor::succeeded);
        QSignalSpy failed(&processor, &TechnicPackProcessor::failed);
        // The known version is left empty, so the 1.21.11 expected below can only come from the
        // loose version file.
        processor.run(global.get(), "My Technic", icon, root, QString(), isSolder);
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(failed.count(), 0);

        QSettings config(root + "/instance.cfg", QSettings::IniFormat);
        QCOMPARE(config.value("name").toString(), QStringLiteral("My Technic"));
        QCOMPARE(config.contains("iconKey") ? config.value("iconKey").toString() : QStringLiteral("<none>"), storedIcon);

        const QJsonObject pack = QJsonDocument::fromJson(fixtures::readFile(root + "/vrk-pack.json")).object();
        QStringList components;
        // A component lacking a field yields an empty string, and an unreadable file yields an
        // empty list, so both show up as a mismatch below.
        for (const QJsonValue& component : pack.value("components").toArray())
            components << component["uid"].toString() + "=" + component["version"].toString();
        QCOMPARE(components, (QStringList{ "net.minecraft=1.21.11", "net.fabricmc.fabric-loader=0.18.1" }));
    }

    void runReportsTheFailure()
    {
        auto global = fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        const QString root = staging(std::nullopt, QByteArray("[]"));
        TechnicPackProcessor processor;
        QSignalSpy succeeded(&processor, &TechnicPackProcessor::succeeded);
        QSignalSpy failed(&processor, &TechnicPackProcessor::failed);
        // A known version is passed, but it does not rescue a version file that cannot be
        // understood.
        processor.run(global.get(), "Broken", "default", root, "1.21.11", false);
        QCOMPARE(succeeded.count(), 0);
        QCOMPARE(failed.count(), 1);
        // First emission, first argument: the signal carries the same text that the request step
        // returns for "[]".
        QCOMPARE(failed.at(0).at(0).toString(),
                 QStringLiteral("Could not understand \"version.json\":\nversion.json is not an object"));
    }
};

QTEST_GUILESS_MAIN(TechnicPackProcessorTest)
#include "TechnicPackProcessorTest.moc"

/*
 * Writes small archives into a temporary folder and checks which ResourceType
 * identifyContentFile() gives each one, and what it logs on the way. The log is read by swapping
 * Qt's message handler around a single call and collecting the lines in s_messages. Many rows
 * carry the marks of two kinds at once and so fix which kind wins. The shared PixmapCache is
 * installed in initTestCase(), which Qt Test runs before the other slots.
 */
#include "ContentFixtures.h"

#include "content/ContentIdentification.h"
#include "content/PixmapCache.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Fixture::file;
using Entries = ContentFixtures::Entries;
using ModPlatform::ResourceType;

// Test tables store their cells by meta type, so the enum is declared as one to serve as a column.
// The macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(ResourceType)

namespace {

const QByteArray kFabric = R"({"schemaVersion":1,"id":"m","version":"1"})";
const QByteArray kMcmeta = R"({"pack":{"pack_format":15,"description":"d"}})";

// Kept at file scope because a Qt message handler is a plain function pointer and has no object to
// store lines in.
QStringList s_messages;

void capture(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Everything that is not a debug message gets "W ", not warnings alone.
    s_messages << (type == QtDebugMsg ? "D " : "W ") + message;
}

}  // namespace

class ContentIdentificationTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Installed by address, so it has to live as long as the slots that identify files; as a
    // member it does.
    PixmapCache m_cache;

    QString path(const QString& name) const { return m_tmp.filePath(name); }

private slots:
    void initTestCase() { PixmapCache::install(&m_cache); }

    void identify_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<ResourceType>("type");
        QTest::addColumn<QString>("line");
        QTest::newRow("mod") << "mod.jar" << Entries{file("fabric.mod.json", kFabric)} << ResourceType::Mod << "is a mod";
        // Mod metadata wins over pack.mcmeta, even though pack.mcmeta is the first entry.
        QTest::newRow("mod with pack.mcmeta") << "both.jar" << Entries{file("pack.mcmeta", kMcmeta), file("fabric.mod.json", kFabric)}
                                              << ResourceType::Mod << "is a mod";
        // The data folder does not matter: pack.mcmeta alone makes this a resource pack.
        QTest::newRow("data pack") << "data.zip" << Entries{file("pack.mcmeta", kMcmeta), file("data/x/functions/f.mcfunction", "say")}
                                   << ResourceType::ResourcePack << "is a resource pack";
        QTest::newRow("mcmeta and pack.txt") << "rp.zip" << Entries{file("pack.txt", "old"), file("pack.mcmeta", kMcmeta)}
                                             << ResourceType::ResourcePack << "is a resource pack";
        QTest::newRow("texture pack") << "tp.zip" << Entries{file("pack.txt", "old")} << ResourceType::TexturePack
                                      << "is a pre 1.6 texture pack";
        // The mere presence of pack.txt is not enough; it needs content.
        QTest::newRow("empty pack.txt") << "empty-tp.zip" << Entries{file("pack.txt", "")} << ResourceType::Unknown
                                        << "Can't Identify";
        // level.dat is found one folder down and wins over the shaders folder at the root.
        QTest::newRow("world before shaders") << "world.zip"
                                              << Entries{file("World/level.dat", "x"), file("shaders/final.fsh", "x")}
                                              << ResourceType::World << "is a world save";
        QTest::newRow("shader pack") << "shader.zip" << Entries{file("shaders/final.fsh", "x")} << ResourceType::ShaderPack
                                     << "is a shader pack";
        QTest::newRow("disabled mod") << "off.jar.disabled" << Entries{file("fabric.mod.json", kFabric)} << ResourceType::Mod
                                      << "is a mod";
        // Suffixes are matched by case, so .ZIP is no archive kind although the content is that of
        // the shader pack above.
        QTest::newRow("capital suffix") << "shader.ZIP" << Entries{file("shaders/final.fsh", "x")} << ResourceType::Unknown
                                        << "Can't Identify";
        QTest::newRow("mrpack") << "pack.mrpack" << Entries{file("modrinth.index.json", "{}")} << ResourceType::Unknown
                                << "Can't Identify";
    }
    void identify()
    {
        QFETCH(QString, name);
        QFETCH(Entries, entries);
        QFETCH(ResourceType, type);
        QFETCH(QString, line);
        const QString target = path(name);
        QVERIFY(Fixture::write(target, entries));
        const QString expected = line == "Can't Identify" ? QStringLiteral("Can't Identify \"%1\"").arg(name)
                                                          : QStringLiteral("\"%1\" %2").arg(name, line);
        s_messages.clear();
        QtMessageHandler previous = qInstallMessageHandler(&capture);
        const ResourceType found = identifyContentFile(QFileInfo(target));
        // Put back before the comparisons, because a failing QCOMPARE leaves the slot at once and
        // capture() would stay installed.
        qInstallMessageHandler(previous);
        QCOMPARE(found, type);
        // The verdict has to be the last line logged, after any warnings from the single checks.
        QCOMPARE(s_messages.last(), "D " + expected);
        // A file of no archive kind gets each check's invalid-type warning.
        const bool archive = !name.endsWith(".ZIP") && !name.endsWith(".mrpack");
        // shader.ZIP gives five such warnings. empty-tp.zip gives none although it also ends as
        // Unknown, because its suffix is accepted.
        QCOMPARE(s_messages.filter(QRegularExpression("^W Invalid type")).size(), archive ? 0 : 5);
    }

    void notAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.jar";
        QTest::newRow("folder") << "a-world";
    }
    void notAFile()
    {
        QFETCH(QString, name);
        // The folder holds a real level.dat, so the "folder" row shows that a directory is not
        // identified even when its content looks like a world.
        QDir().mkpath(path("a-world/World"));
        Fixture::writeFile(path("a-world/World/level.dat"), "x");
        // An expected message that never arrives fails the test, so this is a check too and must
        // come before the call. The text names the containing folder, not the file asked for.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Can't find \"%1\"").arg(QDir(m_tmp.path()).absolutePath())));
        QCOMPARE(identifyContentFile(QFileInfo(path(name))), ResourceType::Unknown);
    }

    // A folder of every kind sorts as the table says.
    void sortsAFolder()
    {
        const QMap<QString, Entries> fixtures{
            {"a.jar", {file("fabric.mod.json", kFabric)}},
            {"b.zip", {file("pack.mcmeta", kMcmeta)}},
            {"c.zip", {file("pack.txt", "x")}},
            {"d.zip", {file("saves/W/level.dat", "x")}},
            {"e.zip", {file("p/shaders/a.vsh", "x")}},
            {"f.zip", {file("readme", "x")}},
        };
        QDir().mkpath(path("sort"));
        for (auto it = fixtures.begin(); it != fixtures.end(); ++it)
            QVERIFY(Fixture::write(path("sort/" + it.key()), it.value()));
        QStringList sorted;
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // Sorting by name puts the results in the order a to f, which the expected list relies on.
        for (const QFileInfo& info : QDir(path("sort")).entryInfoList(QDir::Files, QDir::Name))
            sorted << QString::number(int(identifyContentFile(info)));
        qInstallMessageHandler(previous);
        // These are the enum's numeric values, so reordering ResourceType fails here: a.jar is 0
        // for Mod, b.zip 1 for ResourcePack, c.zip 7 for TexturePack and f.zip 8 for Unknown.
        QCOMPARE(sorted, (QStringList{"0", "1", "7", "5", "2", "8"}));
    }
};

// Unlike the guiless variant, this main can create a GUI application object, which QPixmap needs.
QTEST_MAIN(ContentIdentificationTest)
#include "ContentIdentificationTest.moc"

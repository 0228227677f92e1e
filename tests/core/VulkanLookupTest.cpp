/*
 * Lays out manifests and library files in a temporary folder, points the environment at them, and
 * checks what findMangoHudLibrary() and findLibraryPath() return. Both depend on environment
 * variables and the working folder, which belong to the whole process, so init() saves and
 * replaces them before each test or data row and cleanup() puts them back. Tests that need a real
 * shared object borrow the zlib already loaded into the process. Tests are skipped where the
 * machine's own files would decide the answer or no such library is loaded.
 */
#include "support/TestFiles.h"

#include "core/VulkanLookup.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

namespace {

// Variables that init() saves and cleanup() restores, matched to m_saved by index. One that a test
// changes must be listed here, or its value leaks into later tests.
const char* const kVariables[] = { "HOME",           "VK_LAYER_PATH",   "XDG_DATA_DIRS",  "XDG_DATA_HOME",
                                   "XDG_CONFIG_DIRS", "XDG_CONFIG_HOME", "LD_LIBRARY_PATH" };

QByteArray manifest(const QString& libraryPath)
{
    return QJsonDocument(QJsonObject{
                             { "file_format_version", "1.0.0" },
                             { "layer", QJsonObject{ { "name", "VK_LAYER_MANGOHUD_overlay" },
                                                     { "library_path", libraryPath } } } })
        .toJson();
}

// File name of the manifest for this processor, for example MangoHud.x86_64.json. Qt says arm64
// where the manifest name has aarch64, so that one is translated.
QString archManifestName()
{
    QString arch = QSysInfo::currentCpuArchitecture();
    if (arch == "arm64")
        arch = "aarch64";
    return "MangoHud." + arch + ".json";
}

// The file of a library already in this process.
QString loadedFileOf(const char* symbol)
{
    // dlsym finds the symbol only if a library that provides it is already loaded, and dladdr then
    // names the file it came from. If either step fails the result is empty, which callers take as
    // a reason to skip.
    void* address = dlsym(RTLD_DEFAULT, symbol);
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QFile::decodeName(info.dli_fname);
}

}  // namespace

class VulkanLookupTest : public QObject {
    Q_OBJECT

private:
    // Created in init() and deleted in cleanup(), so each data row starts with an empty folder.
    QTemporaryDir* m_tmp = nullptr;
    // One entry per name in kVariables; a null array stands for a variable that was not set.
    QList<QByteArray> m_saved;
    QString m_savedCurrent;

    // Folder keys of the manifest table, as the test environment lays them out.
    QString folderFor(const QString& key) const
    {
        // An unknown key gives an empty string and so the temporary folder itself, which means a
        // mistyped key would not fail here but put the manifest in the wrong place.
        static const QHash<QString, QString> folders{
            { "layer", "layer" },
            { "data1", "data1/vulkan/implicit_layer.d" },
            { "data2", "data2/vulkan/implicit_layer.d" },
            { "dataHome", "home/.local/share/vulkan/implicit_layer.d" },
            { "config1", "config1/vulkan/implicit_layer.d" },
            { "configHome", "home/.config/vulkan/implicit_layer.d" },
            { "workingFolder", "cwd/vulkan/implicit_layer.d" },
            { "relativeEntry", "cwd/rel/vulkan/implicit_layer.d" },
        };
        return m_tmp->filePath(folders.value(key));
    }

private slots:
    void init()
    {
        // Everything is saved before the first change, so cleanup() has the true values even if a
        // check further down fails.
        m_saved.clear();
        for (const char* name : kVariables)
            m_saved.append(qgetenv(name));
        m_savedCurrent = QDir::currentPath();

        m_tmp = new QTemporaryDir;
        QVERIFY(m_tmp->isValid());
        QDir().mkpath(m_tmp->filePath("cwd"));
        // The working folder lies inside the temporary one, so tests can plant files there that
        // only a wrongly resolved empty or relative entry would find.
        QVERIFY(QDir::setCurrent(m_tmp->filePath("cwd")));
        qputenv("HOME", QFile::encodeName(m_tmp->filePath("home")));
        qunsetenv("VK_LAYER_PATH");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        // Empty and relative entries must never reach the working folder.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(":" + m_tmp->filePath("data1") + "::rel:" + m_tmp->filePath("data2") + ":"));
        // The trailing colon adds an empty entry after config1.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_tmp->filePath("config1") + ":"));
        qunsetenv("LD_LIBRARY_PATH");
    }

    void cleanup()
    {
        for (int i = 0; i < m_saved.size(); ++i) {
            // qgetenv gives a null array for an unset variable but an empty one for a variable set
            // to nothing, so the two cases are restored differently.
            if (m_saved.at(i).isNull())
                qunsetenv(kVariables[i]);
            else
                qputenv(kVariables[i], m_saved.at(i));
        }
        // Leaves the temporary folder before it is deleted, so the process is not left in a
        // removed working folder.
        QDir::setCurrent(m_savedCurrent);
        delete m_tmp;
        m_tmp = nullptr;
    }

    void manifestLookup_data()
    {
        QTest::addColumn<bool>("useLayerPath");
        // Pairs of folder key and file name, with the content for each.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<QByteArray>>("contents");
        QTest::addColumn<QString>("expected");

        const QString generic = "MangoHud.json";
        // The library path is absolute and is returned as written, although no such file exists.
        QTest::newRow("layer path first, even without the file")
            << true << QStringList{ "layer", generic, "data1", generic }
            << QList<QByteArray>{ manifest("/nowhere/layer.so"), manifest("/d1.so") } << "/nowhere/layer.so";
        // In the rows on folder order the manifest expected to lose is listed and written first,
        // so a result that followed creation order would fail.
        QTest::newRow("data dirs in their order")
            << false << QStringList{ "data2", generic, "data1", generic }
            << QList<QByteArray>{ manifest("/d2.so"), manifest("/d1.so") } << "/d1.so";
        QTest::newRow("data dirs before the data home")
            << false << QStringList{ "dataHome", generic, "data2", generic }
            << QList<QByteArray>{ manifest("/dh.so"), manifest("/d2.so") } << "/d2.so";
        QTest::newRow("data home before config dirs")
            << false << QStringList{ "config1", generic, "dataHome", generic }
            << QList<QByteArray>{ manifest("/c1.so"), manifest("/dh.so") } << "/dh.so";
        QTest::newRow("config dirs before the config home")
            << false << QStringList{ "configHome", generic, "config1", generic }
            << QList<QByteArray>{ manifest("/ch.so"), manifest("/c1.so") } << "/c1.so";
        QTest::newRow("config home last") << false << QStringList{ "configHome", generic }
                                          << QList<QByteArray>{ manifest("/ch.so") } << "/ch.so";
        // Both manifests lie in the same folder, so only the file name can decide.
        QTest::newRow("architecture name preferred")
            << false << QStringList{ "data1", generic, "data1", archManifestName() }
            << QList<QByteArray>{ manifest("/generic.so"), manifest("/arch.so") } << "/arch.so";
        QTest::newRow("invalid JSON skipped")
            << false << QStringList{ "data1", generic, "data2", generic }
            << QList<QByteArray>{ "{ not json", manifest("/d2.so") } << "/d2.so";
        QTest::newRow("manifest without a library skipped")
            << false << QStringList{ "data1", generic, "data2", generic }
            << QList<QByteArray>{ R"({"layer": {"name": "x"}})", manifest("/d2.so") } << "/d2.so";
        QTest::newRow("library path that is not a string skipped")
            << false << QStringList{ "data1", generic, "data2", generic }
            << QList<QByteArray>{ R"({"layer": {"library_path": 5}})", manifest("/d2.so") } << "/d2.so";
        // The only manifest is one that would be found if an empty entry meant the working folder,
        // so the right answer is nothing.
        QTest::newRow("empty entries are not the working folder")
            << false << QStringList{ "workingFolder", generic } << QList<QByteArray>{ manifest("/cwd.so") } << "";
        QTest::newRow("relative entries are skipped")
            << false << QStringList{ "relativeEntry", generic } << QList<QByteArray>{ manifest("/rel.so") } << "";
        QTest::newRow("no manifest anywhere") << false << QStringList{} << QList<QByteArray>{} << "";
    }

    void manifestLookup()
    {
        QFETCH(bool, useLayerPath);
        QFETCH(QStringList, files);
        QFETCH(QList<QByteArray>, contents);
        QFETCH(QString, expected);
        // This folder is outside the temporary one and cannot be moved by the test, so a manifest
        // in it could answer in place of the row's own.
        if (!QDir("/etc/vulkan/implicit_layer.d").entryList({ "MangoHud*.json" }, QDir::Files).isEmpty())
            QSKIP("This machine has a MangoHud manifest in /etc/vulkan/implicit_layer.d");

        // The loop below reads files at 2 * i and 2 * i + 1, so a row with an unpaired entry must
        // stop here.
        QCOMPARE(files.size(), contents.size() * 2);
        for (qsizetype i = 0; i < contents.size(); ++i)
            QVERIFY(TestFiles::write(folderFor(files.at(2 * i)) + "/" + files.at(2 * i + 1), contents.at(i)));
        if (useLayerPath)
            qputenv("VK_LAYER_PATH", QFile::encodeName(folderFor("layer")));

        QCOMPARE(findMangoHudLibrary(), expected);
    }

    void emptyVariablesTakeTheDefaults()
    {
        // Set but empty, unlike the unset variables of init(). Each must act as if unset, so the
        // data home becomes .local/share under the HOME that init() set.
        qputenv("XDG_DATA_DIRS", "");
        qputenv("XDG_CONFIG_DIRS", "");
        qputenv("XDG_DATA_HOME", "");
        // A decoy: it would be found if an empty variable were taken as the working folder.
        QVERIFY(TestFiles::write(folderFor("workingFolder") + "/MangoHud.json", manifest("/cwd.so")));
        QVERIFY(TestFiles::write(folderFor("dataHome") + "/MangoHud.json", manifest("/dh.so")));
        if (QFileInfo::exists("/usr/local/share/vulkan/implicit_layer.d/MangoHud.json")
            || QFileInfo::exists("/usr/share/vulkan/implicit_layer.d/MangoHud.json")
            || QFileInfo::exists("/usr/local/share/vulkan/implicit_layer.d/" + archManifestName())
            || QFileInfo::exists("/usr/share/vulkan/implicit_layer.d/" + archManifestName()))
            QSKIP("This machine has a MangoHud manifest in a default data folder");
        QCOMPARE(findMangoHudLibrary(), QString("/dh.so"));
    }

    void libraryAlreadyLoaded()
    {
        const QString loaded = loadedFileOf("zlibVersion");
        if (loaded.isEmpty())
            QSKIP("zlib is not loaded into this test");
        const QString name = QFileInfo(loaded).fileName();
        const QString found = findLibraryPath(name);
        QCOMPARE(QFileInfo(found).fileName(), name);
        // Canonical paths are compared because the loader and the lookup may reach the same file
        // through different symbolic links.
        QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(loaded).canonicalFilePath());
    }

    void libraryFoundWithoutLoadingIt()
    {
        const QString loaded = loadedFileOf("zlibVersion");
        if (loaded.isEmpty())
            QSKIP("No shared library of this machine's kind to copy");
        // A real library of this architecture is copied under a made-up name, so the search can
        // find it only through the folder set below.
        const QString name = "libQuorvaleLookupTest.so";
        const QString libs = m_tmp->filePath("libs");
        QDir().mkpath(libs);
        QVERIFY(QFile::copy(loaded, libs + "/" + name));
        // Two empty entries and a relative one come first; they must be passed over to reach the
        // absolute folder.
        qputenv("LD_LIBRARY_PATH", QFile::encodeName("::relative:" + libs));

        QCOMPARE(findLibraryPath(name), libs + "/" + name);
        // RTLD_NOLOAD gives a handle only for a library already in the process, so null shows that
        // the search did not load it.
        QVERIFY(dlopen(QFile::encodeName(name).constData(), RTLD_LAZY | RTLD_NOLOAD) == nullptr);

        // The same name through a manifest.
        QVERIFY(TestFiles::write(folderFor("data1") + "/MangoHud.json", manifest(name)));
        // The manifest holds a bare file name, so here the result comes from the library search
        // instead of being returned as written.
        QCOMPARE(findMangoHudLibrary(), libs + "/" + name);
        QVERIFY(dlopen(QFile::encodeName(name).constData(), RTLD_LAZY | RTLD_NOLOAD) == nullptr);
    }

    void libraryNotFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Empty content means that no file is written for the row, so this name exists nowhere in
        // the test's folders.
        QTest::newRow("no such file") << "libQuorvaleNoSuchLibrary.so.9" << QByteArray();
        QTest::newRow("not a shared object") << "libQuorvaleNotElf.so" << QByteArray("just text, not ELF\n");
        QTest::newRow("only below the working folder") << "libQuorvaleInCwd.so" << QByteArray();
    }

    void libraryNotFound()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString libs = m_tmp->filePath("libs");
        if (!content.isEmpty())
            QVERIFY(TestFiles::write(libs + "/" + name, content));
        // The copy in the working folder matters to the last row: it is a valid library, but only
        // the empty entry at the start of LD_LIBRARY_PATH could lead to it.
        const QString loaded = loadedFileOf("zlibVersion");
        if (!loaded.isEmpty())
            QFile::copy(loaded, m_tmp->filePath("cwd/libQuorvaleInCwd.so"));
        qputenv("LD_LIBRARY_PATH", QFile::encodeName(":" + libs));

        // Must be set before the call that logs. Qt Test also fails the test if the message does
        // not appear, so this checks that the failure is reported.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^dlopen\\(\\) failed: " + QRegularExpression::escape(name)));
        QCOMPARE(findLibraryPath(name), QString());
    }

    void relativeLibraryNotFoundGoesOn()
    {
        // data1 is searched before data2, so the manifest whose library cannot be found is met
        // first and must not end the search.
        QVERIFY(TestFiles::write(folderFor("data1") + "/MangoHud.json", manifest("libQuorvaleNoSuchLayer.so")));
        QVERIFY(TestFiles::write(folderFor("data2") + "/MangoHud.json", manifest("/d2.so")));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^dlopen\\(\\) failed: libQuorvaleNoSuchLayer.so"));
        QCOMPARE(findMangoHudLibrary(), QString("/d2.so"));
    }
};

QTEST_GUILESS_MAIN(VulkanLookupTest)
#include "VulkanLookupTest.moc"

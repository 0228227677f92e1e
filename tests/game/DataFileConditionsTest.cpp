// Every data file the program reads at start-up, met in each way a machine or
// a hand edit can spoil it, through the real loader: nothing the player had is
// lost, no loader hangs, and the player is told which file and where it is.
#include "GameFixtures.h"

#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "core/KeptFiles.h"
#include "core/settings/IniFileMap.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceList.h"
#include "support/FullDisk.h"
#include "support/HangGuard.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/types.h>

using namespace game_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace datafileconditionstest {

enum class DataFile { InstanceConfig, LauncherConfig, Accounts, Groups, Components, Features };
enum class Condition { Fifo, LinkToDevZero, LinkOutside, TypoLine, Truncated, Empty, NewerFormat, FullDisk };

const QString kMarker = QStringLiteral("Marker");

bool isIni(DataFile file)
{
    return file == DataFile::InstanceConfig || file == DataFile::LauncherConfig;
}

QString relativePath(DataFile file)
{
    switch (file) {
        case DataFile::InstanceConfig: return QStringLiteral("instances/inst/instance.cfg");
        case DataFile::LauncherConfig: return QStringLiteral("quorvale-launcher.cfg");
        case DataFile::Accounts: return QStringLiteral("accounts.json");
        case DataFile::Groups: return QStringLiteral("instgroups.json");
        case DataFile::Components: return QStringLiteral("instances/inst/vrk-pack.json");
        case DataFile::Features: return QStringLiteral("instances/inst/.quorvale/features.json");
    }
    return {};
}

// An accounts file as the account list itself writes it, holding one account.
QByteArray accountsFile(int formatVersion)
{
    QTemporaryDir dir;
    AccountList list;
    list.setListFilePath(dir.filePath("accounts.json"), false);
    list.addAccount(MinecraftAccount::createOffline(kMarker));
    if (!list.saveList())
        qFatal("cannot write the accounts fixture");
    QJsonObject root = QJsonDocument::fromJson(TestFiles::read(dir.filePath("accounts.json"))).object();
    root.insert("formatVersion", formatVersion);
    return QJsonDocument(root).toJson();
}

// The file as a player has it, holding the marker; newer: as a later version
// of the program writes it.
QByteArray goodBytes(DataFile file, bool newer = false)
{
    switch (file) {
        case DataFile::InstanceConfig:
            return "[General]\nConfigVersion=" + QByteArray(newer ? "9.9" : "1.3") +
                   "\nInstanceType=OneSix\nname=Marker\nnotes=\"first, second\"\nJvmArgs=-Xss4M\n";
        case DataFile::LauncherConfig:
            return "[General]\nConfigVersion=" + QByteArray(newer ? "9.9" : "1.3") +
                   "\nJavaPath=Marker\nApplicationTheme=dark\nLanguage=de\n";
        case DataFile::Accounts:
            return accountsFile(newer ? 4 : 3);
        case DataFile::Groups:
            return R"({"formatVersion": ")" + QByteArray(newer ? "2" : "1") +
                   R"(", "groups": {"Marker": {"instances": ["inst"]}}})";
        case DataFile::Components:
            return R"({"formatVersion": )" + QByteArray(newer ? "2" : "1") +
                   R"(, "components": [{"uid": "org.marker", "version": "1"}]})";
        case DataFile::Features:
            return newer ? R"({"formatVersion": 99, "notes": "Marker"})" : R"({"notes": "Marker"})";
    }
    return {};
}

QByteArray spoiledBytes(DataFile file, Condition condition)
{
    const QByteArray good = goodBytes(file);
    switch (condition) {
        case Condition::TypoLine:
            return isIni(file) ? good + "[broken\n" : QByteArray(good).insert(1, "oops ");
        case Condition::Truncated:
            return good.left(good.size() / 2);
        case Condition::Empty:
            return {};
        case Condition::NewerFormat:
            return goodBytes(file, true);
        default:
            return good;
    }
}

// The player can no longer use the file as it was, so the window must tell.
bool mustBeTold(DataFile file, Condition condition)
{
    switch (condition) {
        case Condition::Fifo:
        case Condition::LinkToDevZero:
        case Condition::TypoLine:
            return true;
        case Condition::Truncated:
        case Condition::Empty:
            return !isIni(file);
        case Condition::NewerFormat:
            return file == DataFile::Accounts || file == DataFile::Groups || file == DataFile::Components;
        case Condition::LinkOutside:
        case Condition::FullDisk:
            return false;
    }
    return false;
}

struct Loaded {
    // The marker as the loader got it; empty when it got nothing.
    QString marker;
    // What the loader said, for loaders that answer with an error.
    QString error;
};

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// Whether some regular file under root holds exactly these bytes.
bool someFileHolds(const QString& root, const QByteArray& bytes)
{
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (TestFiles::read(it.next(), "<missing>") == bytes)
            return true;
    return false;
}

// The setting the program changes after loading the file.
QString changedKey(DataFile file)
{
    return file == DataFile::InstanceConfig ? QStringLiteral("notes") : QStringLiteral("ApplicationTheme");
}

// Whether every value the INI text holds, but the one changed since, is in
// the file at path now.
bool iniValuesKept(const QByteArray& text, const QString& path, const QString& changed)
{
    IniFileMap before;
    IniFileMap after;
    if (!before.loadBytes(text) || (!after.loadFile(path) && !before.isEmpty()))
        return false;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (it.key() != "ConfigVersion" && it.key() != changed && after.value(it.key()) != it.value()) {
            qWarning() << "lost" << it.key() << it.value() << "now" << after.value(it.key());
            return false;
        }
    return true;
}

}  // namespace datafileconditionstest

using namespace datafileconditionstest;

class DataFileConditionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<KeptFiles> m_kept;
    std::unique_ptr<KeptFiles::Scoped> m_keptScope;

    QString dataPath(const QString& relative = {}) const { return relative.isEmpty() ? m_dir->path() : m_dir->filePath(relative); }

    std::unique_ptr<INISettingsObject> globalSettings() const
    {
        auto settings = makeGlobalSettings(m_dir->filePath("outside/global.cfg"));
        settings->registerSetting("InstanceDir", dataPath("instances"));
        settings->registerSetting("AdditionalInstanceDirs", QStringList());
        return settings;
    }

    // Runs the program's own loader of the file, then, where save is set,
    // the change the program makes next, which is when a loader that took
    // defaults for the player's values would write them over the file.
    Loaded load(DataFile file, bool save, bool fullDisk = false)
    {
        // The disk fills between the load and the save.
        std::optional<FullDisk> full;
        const auto fill = [&] {
            if (fullDisk)
                full.emplace(0);
        };
        const QString path = dataPath(relativePath(file));
        const QString folder = dataPath("instances/inst");
        Loaded loaded;
        switch (file) {
            case DataFile::InstanceConfig: {
                auto global = globalSettings();
                auto instance = makeInstance(global.get(), folder);
                loaded.marker = instance->name();
                if (save && (fill(), true))
                    instance->setNotes("changed");
                break;
            }
            case DataFile::LauncherConfig: {
                // As the application opens it: private, as it holds tokens.
                INISettingsObject settings(path);
                settings.setOwnerOnly(true);
                auto java = settings.registerSetting("JavaPath", "java");
                auto theme = settings.registerSetting("ApplicationTheme", "system");
                loaded.marker = java->get().toString() == "java" ? QString() : java->get().toString();
                if (save && (fill(), true))
                    theme->set("light");
                break;
            }
            case DataFile::Accounts: {
                AccountList list;
                list.setListFilePath(path, true);
                list.loadList();
                loaded.marker = list.count() > 0 ? list.at(0)->profileName() : QString();
                if (save && (fill(), true)) {
                    list.addAccount(MinecraftAccount::createOffline("Second"));
                    list.saveList();
                }
                break;
            }
            case DataFile::Groups: {
                auto global = globalSettings();
                InstanceList list(global.get(), { dataPath("instances") });
                list.setGroupFilePathForTests(path);
                list.loadList();
                loaded.marker = list.getInstanceGroup("inst");
                if (save && (fill(), true))
                    list.setInstanceGroup("inst", "After");
                break;
            }
            case DataFile::Components: {
                auto global = globalSettings();
                auto instance = makeInstance(global.get(), folder);
                const auto result = instance->getPackProfile()->load();
                loaded.error = result ? QString() : result.error();
                loaded.marker = instance->getPackProfile()->rowCount() == 1 ? kMarker : QString();
                if (save && fullDisk) {
                    fill();
                    // A change to the list, saved at once.
                    instance->getPackProfile()->setComponentVersion("org.marker", "2", true);
                    instance->getPackProfile()->saveNow();
                }
                break;
            }
            case DataFile::Features: {
                const auto store = FeatureStore::load(folder);
                loaded.error = store ? QString() : store.error();
                loaded.marker = store.value_or(QJsonObject()).value("notes").toString();
                if (save && (fill(), true)) {
                    // As the program's writers do: the store read again, one entry changed.
                    QJsonObject changed = FeatureStore::read(folder);
                    changed.insert("favorite", true);
                    writeFeatures(folder, changed);
                }
                break;
            }
        }
        return loaded;
    }

    // Everything the player is told about the file: the window's notices and
    // the loader's own answer.
    QString toldAbout(const QString& path, const Loaded& loaded) const
    {
        QStringList told;
        const QString canonical = QFileInfo(path).absoluteFilePath();
        for (const KeptFile& kept : m_kept->all())
            if (QFileInfo(kept.path).absoluteFilePath() == canonical)
                told << kept.path + ": " + kept.what + " " + kept.keptAs;
        if (!loaded.error.isEmpty())
            told << loaded.error;
        return told.join('\n');
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_kept = std::make_unique<KeptFiles>();
        m_keptScope = std::make_unique<KeptFiles::Scoped>(m_kept.get());
        makeInstanceFolder(dataPath("instances"), "inst", goodBytes(DataFile::Components));
        TestFiles::write(dataPath(relativePath(DataFile::InstanceConfig)), goodBytes(DataFile::InstanceConfig));
        QDir().mkpath(dataPath("outside"));
    }

    void cleanup()
    {
        m_keptScope.reset();
        m_kept.reset();
        m_dir.reset();
    }

    void spoiledFile_data()
    {
        QTest::addColumn<DataFile>("file");
        QTest::addColumn<Condition>("condition");
        const std::pair<DataFile, const char*> files[] = {
            { DataFile::InstanceConfig, "instance.cfg" }, { DataFile::LauncherConfig, "quorvale-launcher.cfg" },
            { DataFile::Accounts, "accounts.json" },      { DataFile::Groups, "instgroups.json" },
            { DataFile::Components, "vrk-pack.json" },    { DataFile::Features, "features.json" },
        };
        const std::pair<Condition, const char*> conditions[] = {
            { Condition::Fifo, "FIFO" },          { Condition::LinkToDevZero, "link to /dev/zero" },
            { Condition::LinkOutside, "link outside" }, { Condition::TypoLine, "typo line" },
            { Condition::Truncated, "truncated" }, { Condition::Empty, "empty" },
            { Condition::NewerFormat, "newer format" }, { Condition::FullDisk, "full disk" },
        };
        for (const auto& [file, fileName] : files)
            for (const auto& [condition, conditionName] : conditions)
                QTest::addRow("%s, %s", fileName, conditionName) << file << condition;
    }

    void spoiledFile()
    {
        QFETCH(DataFile, file);
        QFETCH(Condition, condition);
        const QString path = dataPath(relativePath(file));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile::remove(path);
        const QString outside = dataPath("outside/" + QFileInfo(path).fileName());
        const QByteArray bytes = spoiledBytes(file, condition);
        const mode_t devZeroMode = modeOf("/dev/zero");
        switch (condition) {
            case Condition::Fifo:
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                break;
            case Condition::LinkToDevZero:
                QVERIFY(QFile::link("/dev/zero", path));
                break;
            case Condition::LinkOutside:
                QVERIFY(TestFiles::write(outside, bytes, 0644));
                QVERIFY(QFile::link(outside, path));
                break;
            default:
                QVERIFY(TestFiles::write(path, bytes, 0600));
                break;
        }
        // Only a regular file of the player's is written after the load: a
        // save through a link to a device is no test to run on a machine.
        const bool regular = condition != Condition::Fifo && condition != Condition::LinkToDevZero &&
                             condition != Condition::LinkOutside;

        Loaded loaded;
        const bool ended = HangGuard::ends([&] { loaded = load(file, regular, condition == Condition::FullDisk); },
                                           condition == Condition::Fifo ? path : QString());
        QVERIFY2(ended, "the loader hung on the file");

        // Nothing lost.
        QCOMPARE(modeOf("/dev/zero"), devZeroMode);
        const bool told = mustBeTold(file, condition);
        if (condition == Condition::LinkOutside) {
            // A file the player keeps elsewhere: read through the link, its
            // mode never changed through it.
            if (isIni(file))
                QVERIFY(TestFiles::read(outside).contains(kMarker.toUtf8()));
            else
                QCOMPARE(TestFiles::read(outside), bytes);
            QCOMPARE(modeOf(outside) & 0777, mode_t(0644));
            QCOMPARE(loaded.marker, kMarker);
        }
        // Read as bytes: QSettings would give back its own unsaved values.
        const QByteArray now = condition == Condition::FullDisk ? TestFiles::read(path) : QByteArray();
        if (condition == Condition::FullDisk)
            QVERIFY2(someFileHolds(dataPath(), bytes) ||
                         (isIni(file) && now.contains("Marker") && !now.contains(file == DataFile::InstanceConfig ? "changed" : "light")),
                     "a failed save lost the file");
        else if (regular && isIni(file)) {
            // Rewritten as the program writes it, with every value it held.
            QVERIFY2(iniValuesKept(bytes, path, changedKey(file)), "a setting of the file is gone");
        }
        // A file the loader could not use is kept whole; one it could is kept
        // with what it held.
        if (regular && told)
            QVERIFY2(someFileHolds(dataPath(), bytes), "the file as the player had it is gone");
        if (regular && !told && !isIni(file))
            QVERIFY(TestFiles::read(path).contains(file == DataFile::Components ? "org.marker" : "Marker"));
        if (isIni(file) && (condition == Condition::TypoLine || condition == Condition::NewerFormat))
            QCOMPARE(loaded.marker, kMarker);

        // Told, naming the file and where it is kept.
        const QString message = toldAbout(path, loaded);
        if (told) {
            QVERIFY2(message.contains(QFileInfo(path).fileName()), qPrintable("not told: " + message));
            for (const KeptFile& kept : m_kept->all())
                if (!kept.keptAs.isEmpty())
                    QVERIFY2(QFileInfo::exists(kept.keptAs) || QFileInfo(kept.keptAs).isSymLink(),
                             qPrintable(kept.keptAs + " is named but not there"));
        }
    }

    // A folder whose name does not come back from text (not UTF-8) cannot be
    // loaded; the player is told rather than left wondering where it went.
    void instanceFolderNotUtf8IsTold()
    {
        const QByteArray name = QFile::encodeName(dataPath("instances")) + "/caf\xe9";
        QCOMPARE(::mkdir(name.constData(), 0755), 0);
        const QByteArray config = name + "/instance.cfg";
        const int fd = ::open(config.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "name=Lost\n", 10), ssize_t(10));
        ::close(fd);
        auto global = globalSettings();
        InstanceList list(global.get(), { dataPath("instances") });
        list.loadList();
        QVERIFY(list.getInstanceById("inst"));
        const QList<KeptFile> told = m_kept->all();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().path.contains("caf"), qPrintable(told.first().path));
        QVERIFY2(told.first().what.contains("UTF-8"), qPrintable(told.first().what));
    }
};

QTEST_GUILESS_MAIN(DataFileConditionsTest)
#include "DataFileConditionsTest.moc"

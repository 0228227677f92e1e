/*
 * Exercises the creation of desktop entries for an instance from request to result: a
 * ShortcutRequest goes into ShortcutUtils, and the tests read back the .desktop file, the exported
 * icon, the list kept by the instance and the messages shown. A fake set of services stands in for
 * the program path, the packaging, the file chooser and the message boxes, so a test steers its
 * case by setting fields before the call and reads other fields after it. The home folder and the
 * XDG folders point into a temporary folder that init fills and cleanup empties, so one test does
 * not see the entries of another.
 */
#include "InstanceFixtures.h"

#include "buildconfig/BuildConfig.h"
#include "core/DesktopShortcut.h"
#include "instances/IconList.h"
#include "instances/ListedInstance.h"
#include "instances/ShortcutServices.h"
#include "instances/ShortcutUtils.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>
#include <QTest>

using namespace fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace shortcututilstest {
// Program, appImageValue, flatpak and chosen are inputs a test may set; the message lists and the
// offered values are records of what the code asked for. The defaults describe a plain, unpackaged
// launcher and a chooser that gets no answer.
struct FakeShortcutServices : ShortcutServices {
    QString program = QStringLiteral("/opt/quorvale/bin/quorvale-launcher");
    QString appImageValue;
    bool flatpak = false;
    QString chosen;
    QStringList criticals;
    QStringList informations;
    QString offeredFile;
    QString offeredFilter;

    QString programPath() const override { return program; }
    QString appImage() const override { return appImageValue; }
    bool isFlatpak() const override { return flatpak; }
    void critical(QWidget*, const QString& text) override { criticals << text; }
    void information(QWidget*, const QString& text) override { informations << text; }
    // Answers on the next turn of the event loop, as the real dialog would.
    void chooseSavePath(QWidget*, const QString&, const QString& proposed, const QString& filter, QObject* context,
                        std::function<void(const QString&)> answer) override
    {
        // Stored at once, before the answer is due, so an offeredFile that is still empty proves
        // that the chooser was not opened.
        offeredFile = proposed;
        offeredFilter = filter;
        // The chosen path is copied here, so changing the field afterwards has no effect on a
        // pending answer. Qt drops the call if the context object is destroyed first.
        QTimer::singleShot(0, context, [answer = std::move(answer), path = chosen] { answer(path); });
    }
};

// The value of one key of a desktop entry.
QString entryValue(const QString& file, const QString& key)
{
    // The "=" is part of the match, so asking for "Name" does not hit a longer key that starts
    // with the same letters. For "Name=My Pack" the value starts at position 5. It is returned as
    // written in the file, with no unescaping, and the first match wins whatever section it is in.
    for (const QString& line : QString::fromUtf8(TestFiles::read(file)).split('\n'))
        if (line.startsWith(key + "="))
            return line.mid(key.size() + 1);
    // A missing key and a key with an empty value look the same to the caller.
    return {};
}
}  // namespace shortcututilstest

using namespace shortcututilstest;

// Qt Test runs init and cleanup around each test function and each data row, so the members behind
// pointers are built anew for each case, while m_dir lives as long as the test object.
class ShortcutUtilsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<TestServices> m_services;
    std::unique_ptr<IconList> m_icons;
    std::unique_ptr<ListedInstance> m_instance;
    std::unique_ptr<FakeShortcutServices> m_fake;
    // Puts m_fake in place as the services ShortcutUtils talks to, and refers to it by raw
    // pointer, so it has to be released before m_fake.
    std::unique_ptr<ShortcutServices::Scoped> m_scoped;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Fills in what the tests have in common; a test changes the other fields on the returned
    // copy. The instance is borrowed, so a request must not outlive the test that made it.
    ShortcutRequest request(const QString& name = QStringLiteral("My Pack"))
    {
        ShortcutRequest r;
        r.instance = m_instance.get();
        r.name = name;
        r.targetString = QStringLiteral("instance");
        return r;
    }

    // Declared outside the slots section so that Qt Test does not run it as a test. Without the
    // tool on the machine it passes silently. A failed QVERIFY in here marks the test as failed
    // but returns only from this helper, so the caller carries on.
    void validate(const QString& file)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            return;
        QProcess validator;
        validator.start(QStringLiteral("desktop-file-validate"), { file });
        // False after ten seconds, and also when the process could not start, so the exit code
        // below is read only from a finished run.
        QVERIFY(validator.waitForFinished(10000));
        QVERIFY2(validator.exitCode() == 0, validator.readAllStandardOutput().constData());
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // QStandardPaths looks these up when asked, so they have to be set before any shortcut is
        // made. With no user-dirs file under the config folder, the desktop falls back to
        // "Desktop" under HOME, which is the folder created below.
        qputenv("HOME", path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("home/.config").toUtf8());
        qputenv("XDG_DATA_HOME", path("home/.local/share").toUtf8());
        QDir().mkpath(path("home/Desktop"));
        QDir().mkpath(path("home/.local/share/applications"));

        m_global = makeGlobalSettings(path("global.cfg"));
        // Built-in icons are drawn through the embedded icon theme.
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("zentrik"));
        m_icons = std::make_unique<IconList>(QStringList{ QStringLiteral(":/icons/zentrik/32x32/instances/"),
                                                                         QStringLiteral(":/icons/zentrik/50x50/instances/"),
                                                                         QStringLiteral(":/icons/zentrik/128x128/instances/"),
                                                                         QStringLiteral(":/icons/zentrik/scalable/instances/") },
                                             path("icons"));
        m_services = std::make_unique<TestServices>();
        m_services->global = m_global.get();
        m_services->iconList = m_icons.get();
        // Installed before the instance is built and withdrawn only after it is destroyed, so the
        // instance has these services for its whole life.
        InstanceServices::install(m_services.get());
        const QString folder = makeInstance(path("instances"), "pack", "My Pack", "iconKey=grass\n");
        m_instance = std::make_unique<ListedInstance>(m_global.get(),
                                                      std::make_shared<INISettingsObject>(folder + "/instance.cfg"),
                                                      folder);
        m_fake = std::make_unique<FakeShortcutServices>();
        m_scoped = std::make_unique<ShortcutServices::Scoped>(m_fake.get());
    }

    // Teardown follows the borrowed pointers: the scope goes before the fake it refers to, and the
    // instance services are uninstalled before the icon list and the global settings they point at
    // are freed.
    void cleanup()
    {
        m_scoped.reset();
        m_fake.reset();
        m_instance.reset();
        InstanceServices::install(nullptr);
        m_icons.reset();
        m_global.reset();
        // The folder itself goes too, and is made again under the same path because m_dir creates
        // it only once and the next init reuses it.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void execLines_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("appImage");
        QTest::addColumn<bool>("flatpak");
        QTest::addColumn<QStringList>("expectedStart");
        QTest::newRow("plain") << "/opt/quorvale/bin/quorvale-launcher" << "" << false
                               << QStringList{ "/opt/quorvale/bin/quorvale-launcher" };
        // The program path lies in the mount folder, which exists only while the AppImage runs, so
        // the entry has to start the AppImage file. The value is given with a trailing slash to
        // show that the slash is dropped.
        QTest::newRow("appimage") << "/tmp/.mount_QuorvXY/usr/bin/quorvale-launcher" << "/home/u/Quorvale.AppImage/"
                                  << false << QStringList{ "/home/u/Quorvale.AppImage" };
        // A path under /app means nothing outside the sandbox, so the entry has to go through
        // "flatpak run" with the application id.
        QTest::newRow("flatpak") << "/app/bin/quorvale-launcher" << "" << true
                                 << QStringList{ "flatpak", "run", BuildConfig.applicationId };
    }

    void execLines()
    {
        QFETCH(QString, program);
        QFETCH(QString, appImage);
        QFETCH(bool, flatpak);
        QFETCH(QStringList, expectedStart);
        m_fake->program = program;
        m_fake->appImageValue = appImage;
        m_fake->flatpak = flatpak;
        ShortcutRequest r = request();
        // The space shows that an extra argument stays one word in the Exec line and is not split
        // in two.
        r.extraArgs = { "--world", "My World" };
        QVERIFY(ShortcutUtils::createOnDesktop(r));
        const QString file = path("home/Desktop/My Pack.desktop");
        QVERIFY(QFileInfo::exists(file));
        // Expected order: start command, then --launch with the instance's uuid, then the extra
        // arguments. The words are quoted with the same helper the launcher has, so this pins the
        // words and their order, not the quoting rules.
        QStringList words = expectedStart;
        words << "--launch" << m_instance->uuid() << "--world" << "My World";
        QStringList quoted;
        for (const QString& word : words)
            quoted << FS::quoteDesktopExecArgument(word);
        QCOMPARE(entryValue(file, "Exec"), quoted.join(' '));
        QCOMPARE(entryValue(file, "Name"), QStringLiteral("My Pack"));
        QCOMPARE(entryValue(file, "Icon"), m_instance->instanceRoot() + "/icon.png");
        QCOMPARE(m_fake->informations, QStringList{ "Created a shortcut to this instance on your desktop!" });
        validate(file);
    }

    void iconAndRecord()
    {
        QVERIFY(ShortcutUtils::createOnDesktop(request()));
        const QImage icon(m_instance->instanceRoot() + "/icon.png", "PNG");
        QCOMPARE(icon.size(), QSize(64, 64));
        QVERIFY(ShortcutUtils::createInApplications(request("Second")));
        // Entries are listed in the order they were created, and each creation adds one.
        const QList<ShortcutEntry> shortcuts = m_instance->shortcuts();
        QCOMPARE(shortcuts.size(), 2);
        QCOMPARE(shortcuts[0].filePath, path("home/Desktop/My Pack.desktop"));
        QCOMPARE(shortcuts[0].target, ShortcutTarget::Desktop);
        QCOMPARE(shortcuts[1].filePath, path("home/.local/share/applications/Second.desktop"));
        QCOMPARE(shortcuts[1].name, QStringLiteral("Second"));
    }

    void unknownIconKeyExportsGrass()
    {
        ShortcutRequest r = request();
        r.iconKey = QStringLiteral("no-such-icon");
        QVERIFY(ShortcutUtils::createOnDesktop(r));
        const QImage exported(m_instance->instanceRoot() + "/icon.png", "PNG");
        // Both pictures are brought to one pixel format before comparing, since an image read from
        // PNG and one taken from a pixmap may differ in format while showing the same pixels.
        const QImage grass = m_icons->icon("grass")->icon().pixmap(QSize(64, 64)).toImage();
        QCOMPARE(exported.convertToFormat(QImage::Format_ARGB32), grass.convertToFormat(QImage::Format_ARGB32));
    }

    // A slash would split the file name into folders, so it becomes "-" there, while the Name key
    // keeps the text as the user typed it.
    void slashInName()
    {
        QVERIFY(ShortcutUtils::createOnDesktop(request("Mods/Fabric")));
        const QString file = path("home/Desktop/Mods-Fabric.desktop");
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(entryValue(file, "Name"), QStringLiteral("Mods/Fabric"));
        validate(file);
    }

    // ".." wrote the entry as "<home>.desktop" beside the home folder, "."
    // as "Desktop.desktop" beside the desktop.
    void folderNamesStayOnTheDesktop_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // Dots turn into dashes one for one, so the result can no longer be read as a folder.
        QTest::newRow("parent folder") << ".." << "--.desktop";
        QTest::newRow("this folder") << "." << "-.desktop";
        // Past what a file name holds: the file name is cut, the Name stays whole.
        QTest::newRow("300 characters") << QString(300, QChar(0xe9)) << QString(120, QChar(0xe9)) + ".desktop";
    }
    // In the long row each character takes two bytes in UTF-8, so the 120 that are kept make 240
    // bytes, and 248 with ".desktop". That fits the 255 bytes common Linux file systems allow for
    // a name, where 300 characters would need 600.
    void folderNamesStayOnTheDesktop()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QVERIFY(ShortcutUtils::createOnDesktop(request(name)));
        // Comparing the whole tree, not just testing for the file, also catches a stray second
        // entry.
        QCOMPARE(TestFiles::tree(path("home/Desktop")), QStringList{ file });
        QCOMPARE(entryValue(path("home/Desktop/" + file), "Name"), name);
        QVERIFY(!QFileInfo::exists(path("home.desktop")));
        QVERIFY(!QFileInfo::exists(path("home/Desktop.desktop")));
        QVERIFY(ShortcutUtils::createInApplications(request(name)));
        QCOMPARE(TestFiles::tree(path("home/.local/share/applications")), QStringList{ file });
    }

    void chosenPath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("with suffix") << "elsewhere/launch.desktop" << "elsewhere/launch.desktop";
        QTest::newRow("without suffix") << "elsewhere/launch" << "elsewhere/launch.desktop";
    }

    void chosenPath()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QDir().mkpath(path("elsewhere"));
        m_fake->chosen = path(chosen);
        ShortcutRequest r = request();
        r.target = ShortcutTarget::Other;
        // Left empty until the callback runs, which tells "no answer yet" apart from an answer of
        // false.
        std::optional<bool> created;
        // The return value says only that the chooser was opened; the outcome comes through the
        // callback.
        QVERIFY(ShortcutUtils::createAtChosenPath(r, [&created](bool ok) { created = ok; }));
        QVERIFY(m_fake->informations.isEmpty());
        // Runs the event loop until the fake's timer has fired. The callback writes to a local by
        // reference, so the test has to wait for it before returning.
        QTRY_VERIFY(created.has_value());
        QVERIFY(*created);
        // Both rows end in a single launch.desktop: the suffix is added when absent and not
        // doubled when present.
        QCOMPARE(TestFiles::tree(path("elsewhere")), QStringList{ QFileInfo(written).fileName() });
        QCOMPARE(m_fake->offeredFile, path("home/Desktop/My Pack.desktop"));
        QCOMPARE(m_fake->offeredFilter, QStringLiteral("Desktop Entries (*.desktop)"));
        QCOMPARE(m_instance->shortcuts().first().target, ShortcutTarget::Other);
        QCOMPARE(m_fake->informations, QStringList{ "Created a shortcut to this instance!" });
    }

    // The fake's chosen path is left empty, which counts as a cancel. The call still returns true,
    // since the chooser did open, and the callback gets false. No icon may appear, so the export
    // has to wait until a path is known.
    void cancelledChooserDoesNothing()
    {
        std::optional<bool> created;
        QVERIFY(ShortcutUtils::createAtChosenPath(request(), [&created](bool ok) { created = ok; }));
        QTRY_VERIFY(created.has_value());
        QVERIFY(!*created);
        QVERIFY(m_fake->criticals.isEmpty());
        QVERIFY(m_fake->informations.isEmpty());
        QVERIFY(!QFileInfo::exists(m_instance->instanceRoot() + "/icon.png"));
    }

    // The missing instance is noticed before the user is bothered with a chooser.
    void noInstanceAsksNothing()
    {
        ShortcutRequest r = request();
        r.instance = nullptr;
        QVERIFY(!ShortcutUtils::createAtChosenPath(r));
        QVERIFY(m_fake->offeredFile.isEmpty());
    }

    void failuresLeaveNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("appimage without APPIMAGE")
            << "appimage" << "Launcher is running as misconfigured AppImage? ($APPIMAGE environment variable is missing)";
        QTest::newRow("entry not written") << "entry" << "Failed to create instance shortcut!";
        // Only the start of the message is given, as the test compares by prefix.
        QTest::newRow("icon not writable") << "icon" << "Failed to create icon for shortcut: ";
    }

    void failuresLeaveNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString target = path("home/Desktop/My Pack");
        // Each kind sets up one obstacle: a program path in an AppImage mount with no AppImage
        // value, or a folder standing where the entry or the icon file has to be written.
        if (kind == "appimage")
            m_fake->program = QStringLiteral("/tmp/.mount_Quorv/usr/bin/quorvale-launcher");
        else if (kind == "entry")
            QVERIFY(QDir().mkpath(target + ".desktop"));
        else if (kind == "icon")
            QVERIFY(QDir().mkpath(m_instance->instanceRoot() + "/icon.png"));
        QVERIFY(!ShortcutUtils::createShortcut(request(), target));
        // value(0) yields an empty string when no message was shown, so the check fails cleanly
        // where an index would go out of range.
        QVERIFY(m_fake->criticals.value(0).startsWith(message));
        // Asks for a file, not for existence, because in the "entry" case the blocking folder is
        // still there.
        QVERIFY(!QFileInfo(target + ".desktop").isFile());
        if (kind != "icon")
            QVERIFY(!QFileInfo::exists(m_instance->instanceRoot() + "/icon.png"));
        QVERIFY(m_instance->shortcuts().isEmpty());
    }

    // The counterpart of failuresLeaveNothing: tidying up after a failure must not remove an icon
    // that was there before, as entries made earlier may point to it.
    void failureKeepsAnEarlierIcon()
    {
        writeFile(m_instance->instanceRoot() + "/icon.png", "earlier");
        QVERIFY(QDir().mkpath(path("blocked/x.desktop")));
        QVERIFY(!ShortcutUtils::createShortcut(request(), path("blocked/x")));
        QVERIFY(QFileInfo::exists(m_instance->instanceRoot() + "/icon.png"));
    }

    // Without an instance the calls return false and show no error message.
    void noInstance()
    {
        ShortcutRequest r = request();
        r.instance = nullptr;
        QVERIFY(!ShortcutUtils::createOnDesktop(r));
        QVERIFY(!ShortcutUtils::createShortcut(r, path("x")));
        QVERIFY(m_fake->criticals.isEmpty());
    }
};

// The icon tests use pixmaps, which need a GUI application object, so the variant without one
// would not do here.
QTEST_MAIN(ShortcutUtilsTest)
#include "ShortcutUtilsTest.moc"

/*
 * Runs IconList, an item model of instance icons, against real files in a temporary folder that is
 * new for every test run. A test writes its images, builds the list through makeList or
 * makeDefaultList, changes files, and then checks rows, images and signals. Disk changes reach the
 * model by a direct call to directoryChanged or fileChanged, which keeps signal counts exact, or
 * through the event loop in the watcher tests. A message handler records log text in a global
 * list, because some behaviour shows in the log alone. Tester, list and folder depend on one
 * another, so cleanup releases them in that order.
 */
#include "support/TestFiles.h"
#include "support/TestServices.h"

#include "instances/IconList.h"

#include "core/settings/INISettingsObject.h"
#include "instances/InstanceServices.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Debug lines of the list, to tell a rescan from a restarted watch.
QStringList g_messages;
// Null until initTestCase stores the handler it displaces; cleanupTestCase puts that one back.
QtMessageHandler g_previousHandler = nullptr;

// Keeps the bare text of a message of any type, then hands the message on. Without that step Qt
// Test would neither print it nor match it against QTest::ignoreMessage, which the "name leaving
// the folder" row of installIcon needs.
void captureMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    g_messages.append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// A solid square; SVG files by their suffix, PNG otherwise.
bool writeImage(const QString& path, const QColor& color, int size = 16)
{
    // QImage::save does not create folders, and tests write to nested paths such as
    // "packs/old/logo.png", often before a list exists.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (path.endsWith(QLatin1String(".svg"))) {
        // The first arg() fills all four %1 markers, the second then fills %2. Size 16 and red
        // give width="16" and fill="#ff0000".
        return TestFiles::write(path, QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\">"
                                                     "<rect width=\"%1\" height=\"%1\" fill=\"%2\"/></svg>")
                                          .arg(size)
                                          .arg(color.name())
                                          .toUtf8());
    }
    // A new QImage has undefined pixels, so the fill below is what makes the square solid.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    // The format is given outright, so the suffix does not choose it: "icon.PNG" and "icon.bmp"
    // hold valid PNG data too, and installIcon's suffix rows differ by name alone.
    return image.save(path, "PNG");
}

// Samples near the centre of a 16x16 rendering, away from edges that scaling could blend. A null
// icon gives an invalid colour, which equals none of the expected ones.
QColor shownColor(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8);
}

// Reads the keys through the model interface in row order, so it covers data() and index() as
// well.
QStringList keysOf(const IconList& list)
{
    QStringList keys;
    for (int row = 0; row < list.rowCount(); ++row)
        keys.append(list.data(list.index(row), Qt::UserRole).toString());
    return keys;
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data supplies rows for its namesake,
// and init and cleanup run around each of those rows.
class IconListTest : public QObject {
    Q_OBJECT
private:
    // The list works inside this folder and the tester observes the list. Members are destroyed in
    // reverse order of declaration, so keep this order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<IconList> m_list;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // Needs m_dir, which init() creates. The _data slots run before init(), so they must not call
    // this or iconPath.
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    QString iconPath(const QString& relative) const { return m_dir->filePath(QStringLiteral("icons/") + relative); }

    // Built-in folders holding placeholder files; only their names count.
    QStringList makeBuiltins(const QStringList& small, const QStringList& scalable)
    {
        for (const QString& name : small)
            TestFiles::write(path(QStringLiteral("builtin/32/") + name), "x");
        for (const QString& name : scalable)
            TestFiles::write(path(QStringLiteral("builtin/scalable/") + name), "x");
        // Both paths are returned even if a name list was empty and nothing was written there.
        // fallbackIcon does this with the small folder.
        return { path(QStringLiteral("builtin/32/")), path(QStringLiteral("builtin/scalable/")) };
    }

    // Builds the list, whose constructor already scans the folder, so files written earlier have
    // their rows on return. An empty folder argument means "icons" in the temporary folder. The
    // reference stays valid until cleanup() or another makeList call.
    IconList& makeList(const QStringList& builtins, const QString& folder = {})
    {
        m_list = std::make_unique<IconList>(builtins, folder.isEmpty() ? path(QStringLiteral("icons")) : folder);
        // In QtTest mode a breach of the model rules, such as a wrong row count around an
        // insertion, fails the running test.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return *m_list;
    }

    // Four files but three keys, since "grass" is in both folders: dirt, grass and stone.
    // switchingFolderSwapsUserIcons counts on these three rows.
    IconList& makeDefaultList()
    {
        return makeList(makeBuiltins({ QStringLiteral("grass.png"), QStringLiteral("stone.png") },
                                     { QStringLiteral("grass.svg"), QStringLiteral("dirt.svg") }));
    }

    // Names the folder the list already has, which scans at once without restarting the watch.
    // Tests can check the result straight away instead of waiting for the watcher. Needs a list
    // from makeList.
    void rescan() { m_list->directoryChanged(path(QStringLiteral("icons"))); }

private slots:
    void initTestCase()
    {
        // The list draws built-in images through the embedded icon theme.
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        // Theme settings belong to the whole process, so setting them once serves all tests.
        QIcon::setThemeName(QStringLiteral("zentrik"));
        // Qt Test has its own handler in place by now; it is saved here so that captureMessages
        // can forward to it.
        g_previousHandler = qInstallMessageHandler(captureMessages);
        // Broken SVG fixtures are expected to be refused.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false"));
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }

    void init()
    {
        // Runs before each data row as well, so files of one row are not there for the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Lets a test count the messages of its own list, as
        // sameFolderRescansWithoutRestartingTheWatch does right after building it.
        g_messages.clear();
    }
    void cleanup()
    {
        // Goes from user to used: first the tester, then the list, then the folder on disk. This
        // also runs after a failed check has left the test early.
        m_tester.reset();
        m_list.reset();
        m_dir.reset();
        // Tests install services that are their own local objects; clearing the pointer keeps it
        // from reaching the next test.
        InstanceServices::install(nullptr);
    }

    // Works on the embedded resource folders instead of placeholders, so it fails if the theme
    // cannot draw one of the keys, or if "grass", the fallback for unknown keys, is missing.
    void shippedFallbackIconIsDrawn()
    {
        IconList& list = makeList({ QStringLiteral(":/icons/zentrik/32x32/instances/"),
                                    QStringLiteral(":/icons/zentrik/50x50/instances/"),
                                    QStringLiteral(":/icons/zentrik/128x128/instances/"),
                                    QStringLiteral(":/icons/zentrik/scalable/instances/") });
        QVERIFY(list.getIconIndex(QStringLiteral("grass")) >= 0);
        QVERIFY(!list.getIcon(QStringLiteral("grass")).pixmap(QSize(32, 32)).isNull());
        // Every built-in key is drawn by the theme, whatever its folder.
        for (const QString& key : keysOf(list))
            QVERIFY2(!list.getIcon(key).pixmap(QSize(48, 48)).isNull(), qPrintable(key));
    }

    void builtinNamesInSeveralFoldersAreOneRow()
    {
        IconList& list = makeDefaultList();
        QStringList keys = keysOf(list);
        // Sorted because the row order of built-ins is not part of what is checked.
        keys.sort();
        QCOMPARE(keys, (QStringList{ "dirt", "grass", "stone" }));
        const InstanceIcon* grass = list.icon(QStringLiteral("grass"));
        QVERIFY(grass);
        QVERIFY(grass->isBuiltIn());
        QCOMPARE(grass->name(), QStringLiteral("grass"));
        // A built-in does not count as an icon file, although a placeholder named grass exists in
        // both built-in folders.
        QVERIFY(!list.iconFileExists(QStringLiteral("grass")));
        // A fresh icon folder is created.
        QVERIFY(QFileInfo(path(QStringLiteral("icons"))).isDir());
    }

    void fallbackIcon_data()
    {
        QTest::addColumn<bool>("withGrass");
        QTest::addColumn<QString>("key");
        // An empty theme name marks the rows where no icon may be found at all.
        QTest::addColumn<QString>("expectedTheme");
        QTest::newRow("default alias") << true << QStringLiteral("default") << QStringLiteral("grass");
        QTest::newRow("unknown key") << true << QStringLiteral("nothing") << QStringLiteral("grass");
        QTest::newRow("known key") << true << QStringLiteral("stone") << QStringLiteral("stone");
        // Here "stone" is the one built-in, so neither the alias nor an unknown key has "grass" to
        // fall back on.
        QTest::newRow("no grass, default") << false << QStringLiteral("default") << QString();
        QTest::newRow("no grass, unknown") << false << QStringLiteral("nothing") << QString();
    }
    void fallbackIcon()
    {
        QFETCH(bool, withGrass);
        QFETCH(QString, key);
        QFETCH(QString, expectedTheme);
        QStringList names{ QStringLiteral("stone.svg") };
        if (withGrass)
            names.append(QStringLiteral("grass.svg"));
        IconList& list = makeList(makeBuiltins({}, names));
        const QIcon icon = list.getIcon(key);
        if (expectedTheme.isEmpty()) {
            QVERIFY(icon.isNull());
            // The pointer lookup must agree with getIcon: no entry, not even for the "default"
            // alias.
            QCOMPARE(list.icon(key), nullptr);
        } else {
            // The placeholders hold no image data, so the icon is recognised by its theme name
            // instead of its pixels.
            QCOMPARE(icon.name(), expectedTheme);
        }
    }

    // Takes one row through both directions: a user file covers the built-in image, and its
    // removal uncovers it. Row count and position must hold throughout, with one iconUpdated for
    // each scan that changes the row.
    void userFileReplacesBuiltinImageInItsRow()
    {
        IconList& list = makeDefaultList();
        const int rows = list.rowCount();
        const int grassRow = list.getIconIndex(QStringLiteral("grass"));
        // Created after the list, so the first scan in the constructor is not counted.
        QSignalSpy updated(&list, &IconList::iconUpdated);

        QVERIFY(writeImage(iconPath(QStringLiteral("grass.png")), Qt::red));
        rescan();
        QCOMPARE(list.rowCount(), rows);
        QCOMPARE(list.getIconIndex(QStringLiteral("grass")), grassRow);
        QCOMPARE(list.data(list.index(grassRow), Qt::DisplayRole).toString(), QStringLiteral("grass"));
        QVERIFY(list.iconFileExists(QStringLiteral("grass")));
        QCOMPARE(shownColor(list.getIcon(QStringLiteral("grass"))), QColor(Qt::red));
        QCOMPARE(updated.count(), 1);
        // takeFirst also empties the spy, so the count of 1 after the removal belongs to that step
        // alone.
        QCOMPARE(updated.takeFirst().at(0).toString(), QStringLiteral("grass"));

        QVERIFY(QFile::remove(iconPath(QStringLiteral("grass.png"))));
        rescan();
        QCOMPARE(list.rowCount(), rows);
        QVERIFY(list.icon(QStringLiteral("grass"))->isBuiltIn());
        // A theme name on the icon shows that the built-in image is drawn again, not the red file.
        QCOMPARE(list.getIcon(QStringLiteral("grass")).name(), QStringLiteral("grass"));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.takeFirst().at(0).toString(), QStringLiteral("grass"));
    }

    void userFileOwnRowIsRemovedAndRowsRenumbered()
    {
        IconList& list = makeDefaultList();
        const int builtinRows = list.rowCount();
        QVERIFY(writeImage(iconPath(QStringLiteral("alpha.png")), Qt::red));
        QVERIFY(writeImage(iconPath(QStringLiteral("omega.png")), Qt::blue));
        rescan();
        // The three built-in rows plus alpha and omega make five.
        QCOMPARE(list.rowCount(), builtinRows + 2);
        QVERIFY(list.icon(QStringLiteral("alpha")));
        QCOMPARE(list.icon(QStringLiteral("alpha"))->type(), IconSourceType::File);

        // Remove whichever of the two came first, so a later row must move up.
        const bool alphaFirst = list.getIconIndex(QStringLiteral("alpha")) < list.getIconIndex(QStringLiteral("omega"));
        const QString gone = alphaFirst ? QStringLiteral("alpha") : QStringLiteral("omega");
        const QString kept = alphaFirst ? QStringLiteral("omega") : QStringLiteral("alpha");
        QSignalSpy updated(&list, &IconList::iconUpdated);
        QVERIFY(QFile::remove(iconPath(gone + QStringLiteral(".png"))));
        rescan();
        QCOMPARE(list.rowCount(), builtinRows + 1);
        QCOMPARE(list.getIconIndex(gone), -1);
        const int keptRow = list.getIconIndex(kept);
        // The built-ins hold rows 0 to 2 and the user icons 3 and 4. With row 3 gone, the kept
        // icon must move from 4 to 3, which equals builtinRows.
        QCOMPARE(keptRow, builtinRows);
        // The key lookup and the row contents are checked against each other, because a stale
        // index after the removal would make them differ.
        QCOMPARE(list.data(list.index(keptRow), Qt::UserRole).toString(), kept);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.at(0).at(0).toString(), gone);
    }

    // The key is the file name without its last suffix; the subfolder shows up in the display name
    // but not in the key.
    void keysAndDisplayNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("logo.png") << QStringLiteral("logo") << QStringLiteral("logo");
        QTest::newRow("dots in name") << QStringLiteral("my.icon.png") << QStringLiteral("my.icon") << QStringLiteral("my.icon");
        QTest::newRow("subfolder") << QStringLiteral("packs/logo.png") << QStringLiteral("logo")
                                   << QStringLiteral("packs \u00bb logo");
        // Empty key and name mean that no row is expected: files are picked up from the icon
        // folder and its direct subfolders, not deeper.
        QTest::newRow("two folders deep") << QStringLiteral("packs/old/logo.png") << QString() << QString();
    }
    void keysAndDisplayNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, name);
        // Written before the list is built, so the constructor's scan must find it.
        QVERIFY(writeImage(iconPath(file), Qt::green));
        IconList& list = makeList({});
        if (key.isEmpty()) {
            QCOMPARE(list.rowCount(), 0);
            return;
        }
        QCOMPARE(list.rowCount(), 1);
        const QModelIndex row = list.index(0);
        QCOMPARE(row.data(Qt::UserRole).toString(), key);
        QCOMPARE(row.data(Qt::DisplayRole).toString(), name);
        QCOMPARE(shownColor(row.data(Qt::DecorationRole).value<QIcon>()), QColor(Qt::green));
        QCOMPARE(list.iconDirectory(key), QFileInfo(iconPath(file)).absolutePath());
    }

    void iconDirectoryFallsBackToTheIconFolder()
    {
        QVERIFY(writeImage(iconPath(QStringLiteral("grass.png")), Qt::red));
        IconList& list = makeDefaultList();
        const QString folder = QDir(path(QStringLiteral("icons"))).absolutePath();
        QCOMPARE(list.getDirectory(), folder);
        // "stone" has a row but no user file, and "unknown" has neither; both give the icon folder
        // itself.
        QCOMPARE(list.iconDirectory(QStringLiteral("stone")), folder);
        QCOMPARE(list.iconDirectory(QStringLiteral("unknown")), folder);
        // The file lookup takes the key as it is, without the "default" alias.
        QVERIFY(writeImage(iconPath(QStringLiteral("packs/grass.png")), Qt::red));
        // With the top-level file gone, packs/grass.png is the one left for the key, so the answer
        // must move to the subfolder.
        QVERIFY(QFile::remove(iconPath(QStringLiteral("grass.png"))));
        rescan();
        QCOMPARE(list.iconDirectory(QStringLiteral("grass")), folder + QStringLiteral("/packs"));
        // If the alias applied here, "default" would lead to "grass" and give the packs folder.
        QCOMPARE(list.iconDirectory(QStringLiteral("default")), folder);
    }

    // Both names reduce to the key "logo", so they must share one row. Which of the two images is
    // shown is not checked.
    void twoFilesWithOneKeyShareARow()
    {
        QVERIFY(writeImage(iconPath(QStringLiteral("logo.png")), Qt::red));
        QVERIFY(writeImage(iconPath(QStringLiteral("packs/logo.png")), Qt::blue));
        IconList& list = makeList({});
        QCOMPARE(list.rowCount(), 1);
        QVERIFY(list.iconFileExists(QStringLiteral("logo")));
    }

    void unreadableImageGetsNoRowAndIsOfferedAgain()
    {
        QVERIFY(TestFiles::write(iconPath(QStringLiteral("broken.png")), "not an image"));
        QVERIFY(TestFiles::write(iconPath(QStringLiteral("notes.txt")), "not an image"));
        IconList& list = makeList({});
        QCOMPARE(list.rowCount(), 0);
        // Drops the messages of the constructor's scan, so that only the rescan is counted.
        g_messages.clear();
        rescan();
        QCOMPARE(list.rowCount(), 0);
        // Both refused files, broken.png and notes.txt, are tried again. A refused file is
        // therefore not remembered as known, and can get a row once its content is valid.
        QCOMPARE(g_messages.filter(QStringLiteral("Adding icon")).size(), 2);
    }

    void fileChangedReloadsTheImage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("png") << QStringLiteral("logo.png");
        QTest::newRow("svg") << QStringLiteral("logo.svg");
    }
    void fileChangedReloadsTheImage()
    {
        QFETCH(QString, file);
        QVERIFY(writeImage(iconPath(file), Qt::red));
        IconList& list = makeList({});
        QCOMPARE(shownColor(list.getIcon(QStringLiteral("logo"))), QColor(Qt::red));
        // Both spies start after the first scan, so they count just the reloads below.
        QSignalSpy updated(&list, &IconList::iconUpdated);
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

        QVERIFY(writeImage(iconPath(file), Qt::blue));
        // Called directly, with no event loop running in between, so a watcher notice for the same
        // write cannot add to the counts.
        list.fileChanged(iconPath(file));
        QCOMPARE(shownColor(list.getIcon(QStringLiteral("logo"))), QColor(Qt::blue));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.at(0).at(0).toString(), QStringLiteral("logo"));
        QCOMPARE(changed.count(), 1);

        // Garbage in place of the image keeps the last good one.
        QVERIFY(TestFiles::write(iconPath(file), "garbage"));
        list.fileChanged(iconPath(file));
        QCOMPARE(shownColor(list.getIcon(QStringLiteral("logo"))), QColor(Qt::blue));
        // Still 1 from the first reload: content that cannot be read raises no signal.
        QCOMPARE(updated.count(), 1);

        // A vanished file or a key without a row changes nothing.
        list.fileChanged(iconPath(QStringLiteral("missing.png")));
        QVERIFY(writeImage(iconPath(QStringLiteral("other.png")), Qt::red));
        // other.png is a valid image, but no scan has given it a row. fileChanged updates existing
        // rows and does not add new ones.
        list.fileChanged(iconPath(QStringLiteral("other.png")));
        QCOMPARE(updated.count(), 1);
    }

    void fileChangedDoesNotTouchABuiltinOnlyRow()
    {
        // "default.png" must not reach the "grass" row through the lookup alias.
        IconList& list = makeDefaultList();
        QVERIFY(writeImage(iconPath(QStringLiteral("default.png")), Qt::red));
        // No scan has run since the write, so the key "default" has no row of its own, and a
        // lookup through the alias would end at "grass".
        list.fileChanged(iconPath(QStringLiteral("default.png")));
        QVERIFY(list.icon(QStringLiteral("grass"))->isBuiltIn());
        // isBuiltIn speaks of the image in use; this also rules out a file image stored in the row
        // beside it.
        QVERIFY(!list.icon(QStringLiteral("grass"))->has(IconSourceType::File));
    }

    void iconNamedDefaultComesAndGoes()
    {
        IconList& list = makeDefaultList();
        const int rows = list.rowCount();
        QVERIFY(writeImage(iconPath(QStringLiteral("default.png")), Qt::red));
        rescan();
        // While scanning, "default" counts as a key of its own. If it followed the alias, the file
        // would land in the "grass" row and the count would stay the same.
        QCOMPARE(list.rowCount(), rows + 1);
        QVERIFY(QFile::remove(iconPath(QStringLiteral("default.png"))));
        rescan();
        QCOMPARE(list.rowCount(), rows);
        QVERIFY(list.icon(QStringLiteral("grass"))->isBuiltIn());
    }

    void switchingFolderSwapsUserIcons()
    {
        QVERIFY(writeImage(iconPath(QStringLiteral("grass.png")), Qt::red));
        QVERIFY(writeImage(iconPath(QStringLiteral("alpha.png")), Qt::red));
        QVERIFY(writeImage(path(QStringLiteral("other/beta.png")), Qt::blue));
        IconList& list = makeDefaultList();
        const int builtinRows = 3;
        // Two user files but one extra row, 3 + 1 = 4: grass.png joins the built-in row and alpha
        // gets its own.
        QCOMPARE(list.rowCount(), builtinRows + 1);

        list.directoryChanged(path(QStringLiteral("other")));
        QCOMPARE(list.getDirectory(), QDir(path(QStringLiteral("other"))).absolutePath());
        // Again four, now with beta in place of alpha. The equal count proves little by itself,
        // hence the checks by key below.
        QCOMPARE(list.rowCount(), builtinRows + 1);
        QCOMPARE(list.getIconIndex(QStringLiteral("alpha")), -1);
        QVERIFY(list.icon(QStringLiteral("beta")));
        QVERIFY(list.icon(QStringLiteral("grass"))->isBuiltIn());
    }

    void sameFolderRescansWithoutRestartingTheWatch()
    {
        IconList& list = makeDefaultList();
        QCOMPARE(g_messages.filter(QStringLiteral("Started watching")).size(), 1);
        QVERIFY(writeImage(iconPath(QStringLiteral("alpha.png")), Qt::red));
        // Cleared after the constructor's one start, so the zero below speaks of the next call
        // alone.
        g_messages.clear();
        // Another spelling of the same folder.
        list.directoryChanged(path(QStringLiteral("icons/../icons")));
        // Shows that the scan did take place, so the missing "Started watching" message does not
        // just mean that the call was ignored.
        QVERIFY(list.icon(QStringLiteral("alpha")));
        QCOMPARE(g_messages.filter(QStringLiteral("Started watching")).size(), 0);
    }

    void missingFolderIsCreated()
    {
        // None of the three levels exists yet; the list has to create the whole path.
        IconList& list = makeList({}, path(QStringLiteral("deep/new/icons")));
        QVERIFY(QFileInfo(path(QStringLiteral("deep/new/icons"))).isDir());
        QCOMPARE(list.getDirectory(), QDir(path(QStringLiteral("deep/new/icons"))).absolutePath());
    }

    void watcherFollowsTheFolder()
    {
        // The watcher rescans the folder that "IconsDir" names.
        INISettingsObject settings(path(QStringLiteral("launcher.cfg")));
        // The value is the folder the list is built with, so a scan started by the watcher stays
        // there.
        settings.registerSetting(QStringLiteral("IconsDir"), path(QStringLiteral("icons")));
        TestServices services;
        // Stored as a bare pointer: settings is declared before services and so outlives it.
        services.global = &settings;
        InstanceServices::install(&services);

        IconList& list = makeDefaultList();
        const int rows = list.rowCount();
        QSignalSpy updated(&list, &IconList::iconUpdated);

        QVERIFY(writeImage(iconPath(QStringLiteral("alpha.png")), Qt::red));
        // No direct call is made here. QTRY_VERIFY runs the event loop until the watcher has acted
        // or its time limit passes.
        QTRY_VERIFY(list.icon(QStringLiteral("alpha")));
        QCOMPARE(list.rowCount(), rows + 1);

        // Subfolders present when watching started are watched too.
        QVERIFY(QDir().mkpath(iconPath(QStringLiteral("packs"))));
        // Naming the same folder would not restart the watch, so the list goes to another folder
        // and back to have the new "packs" subfolder watched.
        list.directoryChanged(path(QStringLiteral("other")));
        list.directoryChanged(path(QStringLiteral("icons")));
        QVERIFY(writeImage(iconPath(QStringLiteral("packs/logo.png")), Qt::blue));
        QTRY_VERIFY(list.icon(QStringLiteral("logo")));
        QCOMPARE(list.icon(QStringLiteral("logo"))->name(), QStringLiteral("packs \u00bb logo"));

        // Overwriting a file in place reloads its image.
        updated.clear();
        QVERIFY(writeImage(iconPath(QStringLiteral("alpha.png")), Qt::blue));
        QTRY_COMPARE(shownColor(list.getIcon(QStringLiteral("alpha"))), QColor(Qt::blue));
        // At least one, not exactly one: a single overwrite can reach the watcher as several
        // change notices.
        QVERIFY(updated.count() >= 1);
        QCOMPARE(updated.last().at(0).toString(), QStringLiteral("alpha"));

        QVERIFY(QFile::remove(iconPath(QStringLiteral("alpha.png"))));
        QTRY_COMPARE(list.getIconIndex(QStringLiteral("alpha")), -1);
    }

    void watcherWithoutSettingsRescansTheCurrentFolder()
    {
        // This test installs no services, so there is no "IconsDir" to ask for and the watcher has
        // to use the list's own folder.
        IconList& list = makeList({});
        QVERIFY(writeImage(iconPath(QStringLiteral("alpha.png")), Qt::red));
        QTRY_VERIFY(list.icon(QStringLiteral("alpha")));
        QVERIFY(QFile::remove(iconPath(QStringLiteral("alpha.png"))));
        QTRY_COMPARE(list.rowCount(), 0);
    }

    void installIcon_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        // Empty means that the icon folder must stay empty.
        QTest::addColumn<QString>("expected");
        QTest::newRow("own name") << QStringLiteral("in/icon.png") << QString() << QStringLiteral("icon.png");
        QTest::newRow("given name") << QStringLiteral("in/icon.png") << QStringLiteral("mypack.png")
                                    << QStringLiteral("mypack.png");
        // The suffix check is case-sensitive: ".PNG" is refused although the file holds a valid
        // image.
        QTest::newRow("upper-case suffix") << QStringLiteral("in/icon.PNG") << QString() << QString();
        QTest::newRow("other suffix") << QStringLiteral("in/icon.bmp") << QString() << QString();
        // The name would pass the suffix check, but a folder is not a file to copy.
        QTest::newRow("folder") << QStringLiteral("in/folder.png") << QString() << QString();
        QTest::newRow("missing") << QStringLiteral("in/none.png") << QString() << QString();
        // Joined to the icon folder, this name would point to its parent, the temporary folder;
        // installIcon looks there at the end.
        QTest::newRow("name leaving the folder") << QStringLiteral("in/icon.png") << QStringLiteral("../escape.png")
                                                 << QString();
    }
    void installIcon()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QVERIFY(writeImage(path(QStringLiteral("in/icon.png")), Qt::red));
        QVERIFY(writeImage(path(QStringLiteral("in/icon.PNG")), Qt::red));
        QVERIFY(writeImage(path(QStringLiteral("in/icon.bmp")), Qt::red));
        QVERIFY(QDir().mkpath(path(QStringLiteral("in/folder.png"))));
        IconList& list = makeList({});
        // Has to be set before the call that logs. Qt Test fails the row if the announced warning
        // does not come, so it is limited to names that start with "..".
        if (name.startsWith(QStringLiteral("..")))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Installing icon to list -")));
        list.installIcon(path(source), name);
        // Looks at the disk instead of the model, since rows follow on a later scan. AllEntries
        // would also reveal a copied folder.
        const QStringList installed = QDir(path(QStringLiteral("icons"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(installed, expected.isEmpty() ? QStringList() : QStringList{ expected });
        QVERIFY(!QFile::exists(path(QStringLiteral("escape.png"))));
    }

    void installIconRefusesUnreadableFiles()
    {
        QVERIFY(writeImage(path(QStringLiteral("in/secret.png")), Qt::red));
        // Leaves the owner write access only, so reading must fail for an ordinary account.
        QFile::setPermissions(path(QStringLiteral("in/secret.png")), QFileDevice::WriteOwner);
        // Some accounts, such as root, can read the file regardless of its permissions; the case
        // cannot be set up there, so it is skipped.
        if (QFileInfo(path(QStringLiteral("in/secret.png"))).isReadable())
            QSKIP("Running with rights that read any file");
        IconList& list = makeList({});
        list.installIcon(path(QStringLiteral("in/secret.png")), QString());
        QVERIFY(!QFile::exists(iconPath(QStringLiteral("secret.png"))));
    }

    void installIconNeverReplacesAFile()
    {
        QVERIFY(writeImage(iconPath(QStringLiteral("icon.png")), Qt::blue));
        QVERIFY(writeImage(path(QStringLiteral("in/icon.png")), Qt::red));
        IconList& list = makeList({});
        list.installIcons({ path(QStringLiteral("in/icon.png")) });
        // Loads the file afresh from disk, so an image kept by the list cannot hide a replacement.
        // Blue is the file that was there first, red the one offered.
        QCOMPARE(shownColor(QIcon(iconPath(QStringLiteral("icon.png")))), QColor(Qt::blue));
    }

    void drop_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("withData");
        // Carried as an int and cast back to Qt::DropAction in drop().
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("installed");
        // A relative path, because the temporary folder does not exist yet when this slot runs;
        // drop() turns it into a full one.
        const QUrl local = QUrl::fromLocalFile(QStringLiteral("in/icon.png"));
        const QUrl remote(QStringLiteral("https://example.org/icon.png"));
        QTest::newRow("local file") << QList<QUrl>{ local } << true << int(Qt::CopyAction) << true
                                    << QStringList{ "icon.png" };
        // The drop is accepted although nothing is installed: remote addresses are passed over and
        // not fetched.
        QTest::newRow("remote only") << QList<QUrl>{ remote } << true << int(Qt::CopyAction) << true << QStringList();
        QTest::newRow("mixed") << QList<QUrl>{ remote, local } << true << int(Qt::CopyAction) << true
                               << QStringList{ "icon.png" };
        QTest::newRow("move") << QList<QUrl>{ local } << true << int(Qt::MoveAction) << false << QStringList();
        QTest::newRow("link") << QList<QUrl>{ local } << true << int(Qt::LinkAction) << false << QStringList();
        // IgnoreAction reports success without copying, whereas move and link are refused.
        QTest::newRow("ignore") << QList<QUrl>{ local } << true << int(Qt::IgnoreAction) << true << QStringList();
        QTest::newRow("no urls") << QList<QUrl>{} << true << int(Qt::CopyAction) << false << QStringList();
        QTest::newRow("no data") << QList<QUrl>{} << false << int(Qt::CopyAction) << false << QStringList();
    }
    void drop()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, withData);
        QFETCH(int, action);
        QFETCH(bool, accepted);
        QFETCH(QStringList, installed);
        QVERIFY(writeImage(path(QStringLiteral("in/icon.png")), Qt::red));
        IconList& list = makeList({});
        QCOMPARE(list.mimeTypes(), QStringList{ "text/uri-list" });

        // Local addresses get the path of this row's temporary folder; remote ones pass unchanged.
        QList<QUrl> resolved;
        for (const QUrl& url : urls)
            resolved.append(url.isLocalFile() ? QUrl::fromLocalFile(path(url.toLocalFile())) : url);
        QMimeData data;
        // An empty list becomes plain text, so the "no urls" row offers data of an unsupported
        // kind. "no data" passes a null pointer instead.
        if (resolved.isEmpty())
            data.setText(QStringLiteral("just text"));
        else
            data.setUrls(resolved);
        const bool result = list.dropMimeData(withData ? &data : nullptr, Qt::DropAction(action), 0, 0, QModelIndex());
        QCOMPARE(result, accepted);
        QCOMPARE(QDir(path(QStringLiteral("icons"))).entryList(QDir::Files), installed);
    }

    void deleteAndTrash_data()
    {
        QTest::addColumn<bool>("useTrash");
        QTest::newRow("delete") << false;
        QTest::newRow("trash") << true;
    }
    // Runs the same steps through deleteIcon and trashIcon; the lambda turns both into a plain
    // success flag.
    void deleteAndTrash()
    {
        QFETCH(bool, useTrash);
        TestServices services;
        InstanceServices::install(&services);
        QVERIFY(writeImage(iconPath(QStringLiteral("grass.png")), Qt::red));
        QVERIFY(writeImage(iconPath(QStringLiteral("alpha.png")), Qt::red));
        IconList& list = makeDefaultList();
        // A trash runs on a worker: wait for its end.
        auto remove = [&](const QString& key) {
            if (!useTrash)
                return list.deleteIcon(key);
            // A null task means that the request was refused, as for a key without a user file.
            const Task::Ptr task = list.trashIcon(key);
            if (!task)
                return false;
            QSignalSpy finished(task.get(), &Task::finished);
            // True only if the task ends within 20 seconds and reports success. The wait runs the
            // event loop, so a watcher scan may happen during it.
            return finished.wait(20000) && task->wasSuccessful();
        };

        // "stone" is a built-in without a user file, so there is nothing to remove.
        QVERIFY(!remove(QStringLiteral("stone")));
        QVERIFY(!remove(QStringLiteral("unknown")));
        // Unlike iconDirectory, removal follows the alias: "default" leads to "grass", whose user
        // file is the one that goes.
        QVERIFY(remove(QStringLiteral("default")));
        QVERIFY(!QFile::exists(iconPath(QStringLiteral("grass.png"))));
        QVERIFY(remove(QStringLiteral("alpha")));
        QVERIFY(!QFile::exists(iconPath(QStringLiteral("alpha.png"))));
        // Two for grass.png and alpha.png; the refused keys add none, and a plain delete leaves
        // the trash unused.
        QCOMPARE(services.trashed.size(), useTrash ? 2 : 0);
        // The rows follow on the next scan (waiting for a trash may have let the
        // folder watcher's scan run already).
        if (!useTrash)
            QVERIFY(list.icon(QStringLiteral("alpha")));
        rescan();
        QVERIFY(!list.icon(QStringLiteral("alpha")));
        // The row survives because the built-in image is still there, while alpha, which had
        // nothing but its file, is gone.
        QVERIFY(list.icon(QStringLiteral("grass"))->isBuiltIn());
    }

    void saveIconRendersAt128()
    {
        // The source is 256 pixels wide, so a result of 128 shows that the image was scaled and
        // not just copied.
        QVERIFY(writeImage(iconPath(QStringLiteral("alpha.png")), Qt::red, 256));
        IconList& list = makeList({});
        list.saveIcon(QStringLiteral("alpha"), path(QStringLiteral("out.png")), "PNG");
        const QImage saved(path(QStringLiteral("out.png")));
        QCOMPARE(saved.size(), QSize(128, 128));
        // The centre of the 128x128 result, to tell a drawn image from an empty one of the right
        // size.
        QCOMPARE(saved.pixelColor(64, 64), QColor(Qt::red));
    }
};

// Supplies main() with an application object, which pixmaps and the event loop need. The moc
// include that follows is required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(IconListTest)
#include "IconListTest.moc"

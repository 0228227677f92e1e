/*
 * Checks the models behind the screenshot grid against real files: the thumbnail storage and jobs,
 * shown names and renaming, and the folder model's icon and drop rules. Tests of the grid write
 * their files first and then call openFolder(), which puts a FilterModel over a QFileSystemModel
 * and waits for the folder to load. Asking for an index's decoration then starts a thumbnail job,
 * and the test follows it through the model's ForTests methods. The remaining tests use the
 * storage, the job or ScreenshotsFSModel directly.
 */
#include "TestFiles.h"

#include "ui/pages/instance/screenshots/FilterModel.h"
#include "ui/pages/instance/screenshots/RWStorage.h"
#include "ui/pages/instance/screenshots/ScreenshotsFSModel.h"
#include "ui/pages/instance/screenshots/ThumbnailRunnable.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemModelTester>
#include <QFileSystemModel>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {

// Names the PNG format outright instead of leaving it to the suffix, and returns false when the
// file cannot be written.
bool writePng(const QString& path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, "PNG");
}

// Samples the middle of the 256 pixel square, which the picture covers whatever its shape, while
// the edges may be transparent.
QColor centreColour(const QIcon& icon)
{
    return icon.pixmap(QSize(256, 256)).toImage().pixelColor(128, 128);
}

}  // namespace

class ScreenshotModelsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;
    std::unique_ptr<QFileSystemModel> m_source;
    // Uses m_source without owning it, so the filter model has to go first, both in cleanup() and
    // through the order of these two members.
    std::unique_ptr<FilterModel> m_model;

    // The grid's model over the folder, loaded.
    void openFolder()
    {
        m_source = std::make_unique<QFileSystemModel>();
        m_source->setFilter(QDir::Files);
        // QFileSystemModel is read-only by default, and renaming through setData() needs that
        // switched off.
        m_source->setReadOnly(false);
        // The match ignores case because QDir::CaseSensitive is not set, so shot.PNG passes as
        // well. With the disabling turned off below, other files are left out instead of being
        // shown greyed.
        m_source->setNameFilters({ QStringLiteral("*.png") });
        m_source->setNameFilterDisables(false);
        m_model = std::make_unique<FilterModel>();
        m_model->setSourceModel(m_source.get());
        // Created before setRootPath() starts the load, so that the signal cannot be missed.
        QSignalSpy loaded(m_source.get(), &QFileSystemModel::directoryLoaded);
        m_source->setRootPath(m_folder);
        QVERIFY(loaded.wait(5000));
    }
    // Finds the file by path in the source model and maps it to the grid's model. The result is
    // invalid while the file is unknown or filtered out.
    QModelIndex indexOf(const QString& name) const
    {
        return m_model->mapFromSource(m_source->index(m_folder + '/' + name));
    }
    // Does what a view does when it paints an item. The call can start a thumbnail job, so several
    // tests make it for that effect alone and drop the icon.
    QIcon decoration(const QString& name) const
    {
        return m_model->data(indexOf(name), Qt::DecorationRole).value<QIcon>();
    }

private slots:
    void init()
    {
        // Rows of a data-driven test run under the same function name and so share one folder;
        // files left by an earlier row are still there.
        m_folder = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
        QVERIFY(QDir().mkpath(m_folder));
    }
    void cleanup()
    {
        m_model.reset();
        m_source.reset();
    }

    void storage()
    {
        RWStorage<QString, int> storage;
        int value = -1;
        QVERIFY(!storage.lookup("a", value));
        // A miss leaves the caller's variable untouched, while the one-argument lookup() at the
        // end returns a default value, 0 for int.
        QCOMPARE(value, -1);
        // An absent key counts as needing a refresh, just as a stale one does.
        QVERIFY(storage.needsRefresh("a"));
        storage.markStale("a");  // absent: ignored
        storage.put("a", 1);
        QVERIFY(!storage.needsRefresh("a"));
        storage.markStale("a");
        QVERIFY(storage.needsRefresh("a"));
        QCOMPARE(storage.lookup("a"), 1);  // a stale value stays in use
        storage.put("a", 2);
        QVERIFY(!storage.needsRefresh("a"));
        storage.remove("a");
        QVERIFY(!storage.lookup("a", value));
        QCOMPARE(storage.lookup("b"), 0);
    }

    void thumbnailShape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("picture");
        // The picture is scaled to fit and centred: 1920 by 1080 becomes 256 by 1080 * 256 / 1920
        // = 144, leaving (256 - 144) / 2 = 56 clear rows above it.
        QTest::newRow("wide") << QSize(1920, 1080) << QRect(0, 56, 256, 144);
        // Here the height decides: 600 by 1200 becomes 128 by 256, with (256 - 128) / 2 = 64 clear
        // columns on the left.
        QTest::newRow("tall") << QSize(600, 1200) << QRect(64, 0, 128, 256);
        QTest::newRow("square") << QSize(300, 300) << QRect(0, 0, 256, 256);
    }
    void thumbnailShape()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, picture);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QImage square = ThumbnailRunnable::makeThumbnail(image);
        QCOMPARE(square.size(), QSize(256, 256));
        QCOMPARE(square.pixelColor(picture.center()), QColor(Qt::red));
        QCOMPARE(square.pixelColor(picture.topLeft()).alpha(), 255);
        // QRect::bottomRight() is the last pixel inside, (255, 199) for the wide row, so it must
        // be opaque.
        QCOMPARE(square.pixelColor(picture.bottomRight()).alpha(), 255);
        // The pixel just outside must be clear, row 55 for the wide picture. The square one
        // touches both edges and has no such pixel to test.
        if (picture.top() > 0)
            QCOMPARE(square.pixelColor(128, picture.top() - 1).alpha(), 0);
        if (picture.left() > 0)
            QCOMPARE(square.pixelColor(picture.left() - 1, 128).alpha(), 0);
    }

    // The jobs run behind the GUI thread: their thread's nice value is raised.
    void jobsYieldToTheGuiThread()
    {
        const QString path = m_folder + "/shot.png";
        QVERIFY(writePng(path, QSize(64, 36), Qt::green));
        auto cache = std::make_shared<ThumbnailCache>();
        int before = 0;
        int after = 0;
        // The job runs in a thread of its own because the raised nice value stays after run(), and
        // on Linux it belongs to the single thread, read here through gettid().
        std::thread worker([&] {
            before = getpriority(PRIO_PROCESS, gettid());
            ThumbnailRunnable job(path, cache);
            job.run();
            after = getpriority(PRIO_PROCESS, gettid());
        });
        worker.join();
        QVERIFY(!cache->needsRefresh(path));
        // Linux nice values end at 19, so a thread starting at 0 ends at 10, and one starting at
        // 12 ends at 19, not 22.
        QCOMPARE(after, std::min(before + 10, 19));
    }

    void namesAndRename_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("renamedTo");
        QTest::newRow("suffix hidden") << "shot.png" << "shot" << "holiday" << "holiday.png";
        // Entering the name already shown must succeed and leave the file where it is.
        QTest::newRow("unchanged name") << "shot.png" << "shot" << "shot" << "shot.png";
        // Only the lower-case suffix is hidden; a bare name entered for shot.PNG still gets a
        // lower-case .png.
        QTest::newRow("upper-case suffix shown") << "shot.PNG" << "shot.PNG" << "other" << "other.png";
    }
    void namesAndRename()
    {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        QFETCH(QString, entered);
        QFETCH(QString, renamedTo);
        QVERIFY(writePng(m_folder + '/' + file, QSize(8, 8), Qt::blue));
        openFolder();
        // Watches the model during the rename as well and reports broken model rules as test
        // failures.
        QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex index = indexOf(file);
        QVERIFY(index.isValid());
        QCOMPARE(m_model->data(index, Qt::DisplayRole).toString(), shown);
        QCOMPARE(m_model->data(index, Qt::EditRole).toString(), shown);
        // When the name leads back to the same file, the old path must still exist, so the check
        // for its absence is skipped.
        const bool changed = renamedTo != file;
        QVERIFY(m_model->setData(index, entered, Qt::EditRole));
        QVERIFY(QFileInfo::exists(m_folder + '/' + renamedTo));
        if (changed)
            QVERIFY(!QFileInfo::exists(m_folder + '/' + file));
    }

    void corruptThenFixed()
    {
        const QString path = m_folder + "/shot.png";
        QVERIFY(TestFiles::write(path, "not a picture"));
        openFolder();
        decoration("shot.png");
        // Counted without waiting, so the job must have been started within the data() call
        // itself.
        QCOMPARE(m_model->jobsStartedForTests(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isPendingForTests(path), 5000);
        // Failed: asking again queues nothing.
        decoration("shot.png");
        decoration("shot.png");
        QCOMPARE(m_model->jobsStartedForTests(), 1);
        QVERIFY(!m_model->hasThumbnailForTests(path));
        QVERIFY(writePng(path, QSize(64, 64), Qt::green));
        // No decoration is asked for between the rewrite and this wait, so the model has to notice
        // the changed file and load it by itself.
        QTRY_VERIFY_WITH_TIMEOUT(m_model->hasThumbnailForTests(path), 10000);
        QCOMPARE(centreColour(decoration("shot.png")), QColor(Qt::green));
    }

    void oneJobPerPath()
    {
        QVERIFY(writePng(m_folder + "/a.png", QSize(1920, 1080), Qt::red));
        openFolder();
        // Repeated requests, whether the job is still running or already done, must all be served
        // by the first one.
        for (int i = 0; i < 20; ++i)
            decoration("a.png");
        QTRY_VERIFY_WITH_TIMEOUT(m_model->hasThumbnailForTests(m_folder + "/a.png"), 10000);
        // The thumbnail and the pending mark are awaited separately, so the job is fully over
        // before the count is checked.
        QTRY_VERIFY(!m_model->isPendingForTests(m_folder + "/a.png"));
        decoration("a.png");
        QCOMPARE(m_model->jobsStartedForTests(), 1);
        QCOMPARE(centreColour(decoration("a.png")), QColor(Qt::red));
    }

    // A thumbnail must go with its file; otherwise the new blue picture would appear with the old
    // red one.
    void deletedThenRecreated()
    {
        const QString path = m_folder + "/shot.png";
        QVERIFY(writePng(path, QSize(32, 32), Qt::red));
        openFolder();
        decoration("shot.png");
        QTRY_VERIFY_WITH_TIMEOUT(m_model->hasThumbnailForTests(path), 10000);
        QVERIFY(QFile::remove(path));
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->hasThumbnailForTests(path), 5000);
        QVERIFY(writePng(path, QSize(32, 32), Qt::blue));
        QTRY_VERIFY_WITH_TIMEOUT(indexOf("shot.png").isValid(), 5000);
        // Each poll asks for the decoration again, as a repainting view would, until the new
        // thumbnail is there.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     decoration("shot.png");
                                     return m_model->hasThumbnailForTests(path);
                                 }()),
                                 10000);
        QCOMPARE(centreColour(decoration("shot.png")), QColor(Qt::blue));
        // One job for the red file and one for the blue, however often the loop above asked.
        QCOMPARE(m_model->jobsStartedForTests(), 2);
    }

    // The folder model leaves the pictures' icons to the thumbnails and asks
    // no icon theme per file; a file's type still reads as the system names it.
    void folderModelLooksUpNoIcons()
    {
        QVERIFY(writePng(m_folder + "/a.png", QSize(8, 8), Qt::red));
        ScreenshotsFSModel model;
        QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
        model.setRootPath(m_folder);
        QVERIFY(loaded.wait(5000));
        const QModelIndex file = model.index(m_folder + "/a.png");
        QVERIFY(file.isValid());
        QVERIFY(model.fileIcon(file).isNull());
        // The provider is asked directly too, so the empty icon is shown to come from it and not
        // only from the model.
        QVERIFY(model.iconProvider()->icon(QFileInfo(m_folder + "/a.png")).isNull());
        QCOMPARE(model.type(file), QMimeDatabase().mimeTypeForName("image/png").comment());
    }

    void dropRule_data()
    {
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("own folder refused") << true << false;
        QTest::newRow("another folder copied") << false << true;
    }
    void dropRule()
    {
        QFETCH(bool, inside);
        QFETCH(bool, accepted);
        QVERIFY(writePng(m_folder + "/a.png", QSize(8, 8), Qt::red));
        const QString outside = m_dir.filePath("elsewhere/b.png");
        QVERIFY(QDir().mkpath(QFileInfo(outside).path()));
        QVERIFY(writePng(outside, QSize(8, 8), Qt::red));
        ScreenshotsFSModel model;
        // Dropping writes into the folder, and QFileSystemModel refuses drops while it is
        // read-only.
        model.setReadOnly(false);
        const QModelIndex root = model.setRootPath(m_folder);
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(inside ? m_folder + "/a.png" : outside) });
        // Row and column -1 stand for a drop on the parent itself, here the folder, rather than
        // between two rows.
        QCOMPARE(model.canDropMimeData(&data, Qt::CopyAction, -1, -1, root), accepted);
        if (accepted) {
            QVERIFY(model.dropMimeData(&data, Qt::CopyAction, -1, -1, root));
            QVERIFY(QFileInfo::exists(m_folder + "/b.png"));
        }
    }
};

// Icons and pixmaps need a GUI application, which QTEST_MAIN creates before the tests run.
QTEST_MAIN(ScreenshotModelsTest)
#include "ScreenshotModelsTest.moc"

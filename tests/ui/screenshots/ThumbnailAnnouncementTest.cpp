#include "ScreenshotFolder.h"

#include "ui/pages/instance/screenshots/FilterModel.h"

#include <QAbstractItemModelTester>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Finished thumbnails reach the grid as changes of their own rows: a relayout
// of the whole grid per picture is what stalls the GUI thread on large folders.
class ThumbnailAnnouncementTest : public QObject {
    Q_OBJECT

private slots:
    void finishedThumbnailsChangeTheirRowsOnly_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::newRow("one picture") << 1;
        QTest::newRow("more pictures than thumbnail threads") << 12;
    }
    void finishedThumbnailsChangeTheirRowsOnly()
    {
        QFETCH(int, pictures);
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < pictures; ++i) {
            paths.append(dir.filePath(QStringLiteral("shot-%1.png").arg(i)));
            QVERIFY(ScreenshotFolder::writePicture(paths.last(), QSize(64 + i, 48), QColor::fromHsv(i * 25, 200, 200)));
        }
        ScreenshotFolder::GridModels grid;
        ScreenshotFolder::GridFolderModel& files = grid.files;
        FilterModel& model = grid.display;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
        files.setRootPath(dir.path());
        QVERIFY(loaded.wait(5000));
        // The folder's row is looked up each time: an index is only good until the rows change.
        QTRY_COMPARE(model.rowCount(grid.shown(dir.path())), pictures);

        // The order below may still change as the files' times come in; the
        // display model passes those relayouts on, and makes none of its own.
        QSignalSpy relayouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy folderRelayouts(&grid.order, &QAbstractItemModel::layoutChanged);
        // An index from a signal is read while it is current: the rows may
        // change before the test looks again.
        QStringList announced;
        bool singleRows = true;
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                    if (!roles.contains(Qt::DecorationRole))
                        return;
                    singleRows &= topLeft == bottomRight;
                    announced.append(topLeft.data(QFileSystemModel::FilePathRole).toString());
                });
        for (const QString& path : std::as_const(paths))
            model.data(grid.shown(path), Qt::DecorationRole);
        for (const QString& path : std::as_const(paths))
            QTRY_VERIFY_WITH_TIMEOUT(model.hasThumbnailForTests(path), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(QSet<QString>(announced.begin(), announced.end()),
                                  QSet<QString>(paths.begin(), paths.end()), 10000);
        QVERIFY(singleRows);
        QCOMPARE(announced.size(), pictures);
        QCOMPARE(relayouts.count(), folderRelayouts.count());
        QCOMPARE(model.jobsStartedForTests(), pictures);
    }
};

QTEST_MAIN(ThumbnailAnnouncementTest)
#include "ThumbnailAnnouncementTest.moc"

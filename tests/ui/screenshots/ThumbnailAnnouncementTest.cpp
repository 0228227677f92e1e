#include "ui/pages/instance/screenshots/FilterModel.h"

#include <QAbstractItemModelTester>
#include <QFileSystemModel>
#include <QImage>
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
            QImage image(64 + i, 48, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 25, 200, 200));
            paths.append(dir.filePath(QStringLiteral("shot-%1.png").arg(i)));
            QVERIFY(image.save(paths.last(), "PNG"));
        }
        QFileSystemModel files;
        files.setFilter(QDir::Files);
        files.setNameFilters({ QStringLiteral("*.png") });
        files.setNameFilterDisables(false);
        FilterModel model;
        model.setSourceModel(&files);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
        const QModelIndex root = model.mapFromSource(files.setRootPath(dir.path()));
        QVERIFY(loaded.wait(5000));
        QTRY_COMPARE(model.rowCount(root), pictures);

        QSignalSpy relayouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        for (const QString& path : std::as_const(paths))
            model.data(model.mapFromSource(files.index(path)), Qt::DecorationRole);
        auto announced = [&changes] {
            QSet<QString> rows;
            for (const QList<QVariant>& change : std::as_const(changes))
                rows.insert(change.at(0).toModelIndex().data(QFileSystemModel::FilePathRole).toString());
            return rows;
        };
        QTRY_COMPARE_WITH_TIMEOUT(announced().size(), pictures, 10000);
        for (const QList<QVariant>& change : std::as_const(changes)) {
            QCOMPARE(change.at(0).toModelIndex(), change.at(1).toModelIndex());
            QCOMPARE(change.at(2).value<QList<int>>(), QList<int>{ Qt::DecorationRole });
        }
        QCOMPARE(announced(), QSet<QString>(paths.begin(), paths.end()));
        for (const QString& path : std::as_const(paths))
            QVERIFY(model.hasThumbnail(path));
        QCOMPARE(relayouts.count(), 0);
        QCOMPARE(model.jobsStarted(), pictures);
    }
};

QTEST_MAIN(ThumbnailAnnouncementTest)
#include "ThumbnailAnnouncementTest.moc"

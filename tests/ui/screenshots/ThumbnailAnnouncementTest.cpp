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
        QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
        const QModelIndex root = model.mapFromSource(files.setRootPath(dir.path()));
        QVERIFY(loaded.wait(5000));
        QTRY_COMPARE(model.rowCount(root), pictures);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The folder model may still sort or refresh its rows; the display
        // model passes those relayouts on, and they are not its own.
        QSignalSpy relayouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy folderRelayouts(&files, &QAbstractItemModel::layoutChanged);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        for (const QString& path : std::as_const(paths))
            model.data(model.mapFromSource(files.index(path)), Qt::DecorationRole);
        auto announced = [&changes] {
            QSet<QString> rows;
            for (const QList<QVariant>& change : std::as_const(changes)) {
                if (change.at(2).value<QList<int>>().contains(Qt::DecorationRole))
                    rows.insert(change.at(0).toModelIndex().data(QFileSystemModel::FilePathRole).toString());
            }
            return rows;
        };
        for (const QString& path : std::as_const(paths))
            QTRY_VERIFY_WITH_TIMEOUT(model.hasThumbnail(path), 20000);
        // The rare row the folder model cannot place at that moment is
        // covered by one relayout of the batch instead.
        auto ownRelayouts = [&] { return relayouts.count() - folderRelayouts.count(); };
        QTRY_VERIFY_WITH_TIMEOUT(announced().size() == pictures || ownRelayouts() > 0, 10000);
        QVERIFY2(ownRelayouts() < pictures || pictures == 1, "a relayout per finished thumbnail");
        for (const QList<QVariant>& change : std::as_const(changes)) {
            if (change.at(2).value<QList<int>>() == QList<int>{ Qt::DecorationRole })
                QCOMPARE(change.at(0).toModelIndex(), change.at(1).toModelIndex());
        }
        if (ownRelayouts() == 0)
            QCOMPARE(announced(), QSet<QString>(paths.begin(), paths.end()));
        QCOMPARE(model.jobsStarted(), pictures);
    }
};

QTEST_MAIN(ThumbnailAnnouncementTest)
#include "ThumbnailAnnouncementTest.moc"

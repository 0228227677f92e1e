/*
 * Writes pictures with chosen modification times into temporary folders, loads them through
 * ScreenshotFolder::GridModels and compares the names the display model shows with the expected
 * order. The order test runs once per table row: it waits for the first order, makes one change to
 * the folder and waits for the second. The other test loads a folder several batches large and
 * measures how many rows each insertion lets through.
 */
#include "ScreenshotFolder.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Pictures named "name@minutes", modified that many minutes after a fixed time.
const QDateTime start(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC);

// For "b@20" this writes b.png and dates it 12:20 UTC on the fixed day. A failed step returns
// false.
bool writeAt(const QString& folder, const QString& spec)
{
    const QString name = spec.section('@', 0, 0);
    const int minutes = spec.section('@', 1).toInt();
    const QString path = folder + '/' + name + ".png";
    if (!ScreenshotFolder::writePicture(path, QSize(8, 8), Qt::red))
        return false;
    // The time is set after the picture is written, because writing would set it to the present
    // again. setFileTime needs the file to be open.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(start.addSecs(minutes * 60), QFileDevice::FileModificationTime);
}

}  // namespace

// The grid shows the folder newest first, and keeps that order as files
// arrive, go and are renamed.
class NewestFirstModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Finds the folder's index anew on each call, since rows may have changed while the test was
    // waiting.
    static QStringList shown(const ScreenshotFolder::GridModels& grid, const QString& folder)
    {
        const QModelIndex root = grid.shown(folder);
        QStringList names;
        for (int row = 0; row < grid.display.rowCount(root); ++row)
            names.append(grid.display.index(row, 0, root).data().toString());
        return names;
    }

private slots:
    void order_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("change");
        // For "add" this is a spec with minutes, as in "new@30"; for "remove" and "rename" it is
        // the bare name.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("newest first") << QStringList{ "a@0", "b@20", "c@10" } << "none" << QString()
                                      << QStringList{ "b", "c", "a" } << QStringList{ "b", "c", "a" };
        // Equal times are settled by name in descending order, so gamma comes before beta and
        // alpha. "early" is older and stays last whatever its name.
        QTest::newRow("same time: later name first") << QStringList{ "beta@5", "alpha@5", "gamma@5", "early@0" } << "none"
                                                     << QString() << QStringList{ "gamma", "beta", "alpha", "early" }
                                                     << QStringList{ "gamma", "beta", "alpha", "early" };
        QTest::newRow("a new picture goes first") << QStringList{ "a@0", "b@10" } << "add" << "new@30"
                                                  << QStringList{ "b", "a" } << QStringList{ "new", "b", "a" };
        QTest::newRow("an older picture takes its place") << QStringList{ "a@10", "b@30" } << "add" << "old@20"
                                                          << QStringList{ "b", "a" } << QStringList{ "b", "old", "a" };
        QTest::newRow("a removed picture leaves") << QStringList{ "a@0", "b@10", "c@20" } << "remove" << "b"
                                                  << QStringList{ "c", "b", "a" } << QStringList{ "c", "a" };
        // a and b share a time, so b is first. As "renamed", the same picture sorts ahead of b,
        // while the older c stays last.
        QTest::newRow("a renamed picture finds its place among those of its time")
            << QStringList{ "a@10", "b@10", "c@0" } << "rename" << "a" << QStringList{ "b", "a", "c" }
            << QStringList{ "renamed", "b", "c" };
    }
    void order()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, change);
        QFETCH(QString, file);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        // Each table row gets its own folder under the shared m_dir, so files from one case cannot
        // appear in another.
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& spec : std::as_const(files))
            QVERIFY(writeAt(folder, spec));

        ScreenshotFolder::GridModels grid;
        QAbstractItemModelTester tester(&grid.display, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spy is in place before the root path is set, since loading starts there and reports
        // back later.
        QSignalSpy loaded(&grid.files, &QFileSystemModel::directoryLoaded);
        grid.files.setRootPath(folder);
        QVERIFY(loaded.wait(5000));
        // The loaded signal alone does not mean the grid is complete or sorted, so the order is
        // polled until it matches.
        QTRY_COMPARE(shown(grid, folder), before);

        if (change == QLatin1String("add")) {
            QVERIFY(writeAt(folder, file));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(folder + '/' + file + ".png"));
        } else if (change == QLatin1String("rename")) {
            const QModelIndex root = grid.shown(folder);
            // The row comes from the order just confirmed: "a" in b, a, c is row 1.
            const QModelIndex row = grid.display.index(int(before.indexOf(file)), 0, root);
            // The rename goes through the display model with a name that has no extension; the
            // file on disk must still end in .png.
            QVERIFY(grid.display.setData(row, QStringLiteral("renamed"), Qt::EditRole));
            QVERIFY(QFileInfo::exists(folder + "/renamed.png"));
        }
        QTRY_COMPARE(shown(grid, folder), after);
    }

    // A large folder's listing reaches the grid a batch per turn of the event
    // loop, never all at once, and every picture ends up in its place.
    void largeFolderArrivesInBatches()
    {
        const QString folder = m_dir.filePath("large");
        QVERIFY(QDir().mkpath(folder));
        // Three full batches and 17 pictures more, so at least four batches are needed.
        const int count = 3 * NewestFirstModel::admitBatch + 17;
        QStringList newestFirst;
        for (int n = 0; n < count; ++n) {
            QVERIFY(writeAt(folder, QStringLiteral("shot%1@%2").arg(n).arg(n)));
            // The number is also the minute, so each picture is newer than the one before and
            // belongs in front of it.
            newestFirst.prepend(QStringLiteral("shot%1").arg(n));
        }

        ScreenshotFolder::GridModels grid;
        QAbstractItemModelTester tester(&grid.display, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Connected after the grid's models: counts what one change of the
        // folder model let through.
        int shownBefore = 0;
        // The largest growth of the grid seen in a single insertion. While the folder has no valid
        // index it counts as showing 0 rows.
        int mostAtOnce = 0;
        connect(&grid.files, &QAbstractItemModel::rowsInserted, this, [&] {
            const QModelIndex root = grid.shown(folder);
            const int shownNow = root.isValid() ? grid.display.rowCount(root) : 0;
            mostAtOnce = std::max(mostAtOnce, shownNow - shownBefore);
            shownBefore = shownNow;
        });
        QSignalSpy loaded(&grid.files, &QFileSystemModel::directoryLoaded);
        grid.files.setRootPath(folder);
        QVERIFY(loaded.wait(5000));
        QTRY_COMPARE(shown(grid, folder), newestFirst);
        // Once all pictures are shown, none may still be waiting to be let in.
        QCOMPARE(grid.order.heldBackForTests(), 0);
        QVERIFY2(mostAtOnce <= NewestFirstModel::admitBatch, qPrintable(QString::number(mostAtOnce)));
    }
};

QTEST_MAIN(NewestFirstModelTest)
#include "NewestFirstModelTest.moc"

/*
 * Checks that FileWatchList reports changes to files spread over several watchers, and that it
 * handles duplicates, removal and adding again. Membership is settled first; only then are signals
 * recorded and files changed.
 */
#include "ui/pages/instance/screenshots/FileWatchList.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The grid's pictures are watched one by one, more of them than one watcher holds.
class FileWatchListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString pathOf(int n) const { return m_dir.filePath(QStringLiteral("shot%1.png").arg(n)); }

    // Creates the file if it is missing, so it serves both to make files and to change them.
    static bool append(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write("x") == 1;
    }

private slots:
    void changesOfEveryWatchedFile()
    {
        // Two full watchers and three paths more, so a third watcher is needed.
        const int count = FileWatchList::pathsPerWatcher * 2 + 3;
        FileWatchList watched;
        for (int n = 0; n < count; ++n) {
            QVERIFY(append(pathOf(n)));
            QVERIFY(watched.addPath(pathOf(n)));
        }
        QVERIFY(!watched.addPath(pathOf(0)));
        QVERIFY(watched.contains(pathOf(count - 1)));

        // Watched again after being let go, by whichever watcher has room.
        QVERIFY(watched.removePath(pathOf(1)));
        QVERIFY(!watched.removePath(pathOf(1)));
        QVERIFY(!watched.contains(pathOf(1)));
        QVERIFY(watched.addPath(pathOf(1)));
        QVERIFY(watched.removePath(pathOf(2)));

        QSignalSpy changed(&watched, &FileWatchList::fileChanged);
        QStringList expected{ pathOf(1), pathOf(FileWatchList::pathsPerWatcher + 5), pathOf(count - 1) };
        for (const QString& path : std::as_const(expected))
            QVERIFY(append(path));
        // This path was let go above, so its change must not show up.
        QVERIFY(append(pathOf(2)));
        expected.sort();
        // One write may be signalled more than once and in no fixed order, so the paths are made
        // unique and sorted before comparing.
        const auto seen = [&changed] {
            QStringList paths;
            for (const QList<QVariant>& signal : std::as_const(changed))
                paths << signal.at(0).toString();
            paths.removeDuplicates();
            paths.sort();
            return paths;
        };
        QVERIFY(QTest::qWaitFor([&] { return seen().size() >= expected.size(); }, 10000));
        QCOMPARE(seen(), expected);
    }
};

QTEST_MAIN(FileWatchListTest)
#include "FileWatchListTest.moc"

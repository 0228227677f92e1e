/*
 * Checks how a zone name is worked out from a link, against a small zone folder built afresh in a
 * temporary directory for each data row. A row gives the link target, whether to link at all, and
 * the name expected back. The zone files are created first, then the link or a plain file in its
 * place. An empty name is the expected answer for each refusal.
 */
#include "application/LocalTimeZone.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The zone name handed to the C library (and inherited by the game) comes
// only from a link into the zone folder that names a zone it holds.
class LocalTimeZoneTest : public QObject {
    Q_OBJECT

private slots:
    void nameFromLink_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("isLink");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("zone") << "zoneinfo/Europe/Berlin" << true << QByteArray("Europe/Berlin");
        QTest::newRow("top-level zone") << "zoneinfo/UTC" << true << QByteArray("UTC");
        // The name is the whole path below the zone folder, so the subfolder stays in it.
        QTest::newRow("posix folder") << "zoneinfo/posix/Europe/Berlin" << true << QByteArray("posix/Europe/Berlin");
        // nameFromLink() creates no such file, so this link dangles: pointing below the zone
        // folder is not enough.
        QTest::newRow("unknown zone") << "zoneinfo/Mars/Olympus" << true << QByteArray();
        QTest::newRow("outside the zone folder") << "elsewhere/Europe/Berlin" << true << QByteArray();
        QTest::newRow("the folder itself") << "zoneinfo/" << true << QByteArray();
        QTest::newRow("copied file, no link") << "" << false << QByteArray();
    }

    void nameFromLink()
    {
        QFETCH(QString, target);
        QFETCH(bool, isLink);
        QFETCH(QByteArray, expected);

        QTemporaryDir root;
        const QString zones = root.filePath("zoneinfo");
        for (const QString zone : { "Europe/Berlin", "UTC", "posix/Europe/Berlin" }) {
            // QFile creates the file but not its parent folders.
            QVERIFY(QDir().mkpath(QFileInfo(zones + "/" + zone).absolutePath()));
            QFile file(zones + "/" + zone);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("TZif");
        }
        const QString localtime = root.filePath("localtime");
        if (isLink) {
            QVERIFY(QFile::link(root.filePath(target), localtime));
        } else {
            QFile file(localtime);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("TZif");
        }
        QCOMPARE(LocalTimeZone::nameFromLink(localtime, zones), expected);
    }

    void missingLinkGivesNothing()
    {
        QTemporaryDir root;
        QCOMPARE(LocalTimeZone::nameFromLink(root.filePath("localtime"), root.filePath("zoneinfo")), QByteArray());
    }
};

QTEST_GUILESS_MAIN(LocalTimeZoneTest)
#include "LocalTimeZoneTest.moc"

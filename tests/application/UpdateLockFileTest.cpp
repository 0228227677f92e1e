/*
 * Checks how the text of an update lock file is split into its fields and how reading one from
 * disk succeeds or fails. The parsing rows feed bytes straight to parseUpdateLock(), which reports
 * no error and leaves a field empty or invalid when its line is absent or unusable.
 * readUpdateLockFile() adds the file access and returns either the parsed fields or an error text.
 */
#include "application/UpdateLockFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class UpdateLockFileTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QDateTime>("timestamp");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("dataPath");
        const QDateTime when(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC);
        QTest::newRow("all keys") << QByteArray("timestamp=2025-03-04T05:06:07Z\nfrom=1.0\nto=1.1\ntarget=/opt/q\ndata_path=/home/u/q\n")
                                  << when << "1.0" << "1.1" << "/opt/q" << "/home/u/q";
        // Keys match in either case, but the spaces around "2.0" survive because values are not
        // trimmed.
        QTest::newRow("keys any case, value untouched") << QByteArray("FROM=1.0\nTo= 2.0 \n") << QDateTime() << "1.0" << " 2.0 "
                                                        << QString() << QString();
        // The leading space makes this a different, unknown key, so nothing is set.
        QTest::newRow("key not trimmed") << QByteArray(" from=1.0\n") << QDateTime() << QString() << QString() << QString() << QString();
        QTest::newRow("last wins") << QByteArray("to=1\nto=2\n") << QDateTime() << QString() << "2" << QString() << QString();
        // The line is split at its first '=', and only the newline ends it: the key is "target"
        // and the value "/a=b" plus the carriage return.
        QTest::newRow("value keeps '=' and carriage return") << QByteArray("target=/a=b\r\n") << QDateTime() << QString() << QString()
                                                             << "/a=b\r" << QString();
        QTest::newRow("lines without '=' and unknown keys skipped") << QByteArray("junk\n\nother=1\nfrom=x") << QDateTime() << "x"
                                                                     << QString() << QString() << QString();
        // An unreadable time leaves the timestamp invalid instead of failing the whole parse.
        QTest::newRow("bad timestamp") << QByteArray("timestamp=yesterday\n") << QDateTime() << QString() << QString() << QString()
                                       << QString();
    }
    void parse()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QDateTime, timestamp);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, target);
        QFETCH(QString, dataPath);
        const UpdateLockInfo info = parseUpdateLock(contents);
        // Validity is compared first, so rows that expect no timestamp stop there and the values
        // are compared only when one is expected.
        QCOMPARE(info.timestamp.isValid(), timestamp.isValid());
        if (timestamp.isValid())
            QCOMPARE(info.timestamp, timestamp);
        QCOMPARE(info.from, from);
        QCOMPARE(info.to, to);
        QCOMPARE(info.target, target);
        QCOMPARE(info.dataPath, dataPath);
    }

    void readFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(".kelvo_launcher_update.lock");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("from=1\nto=2\n");
        // Closing flushes the buffered bytes, which the read below depends on.
        file.close();
        auto info = readUpdateLockFile(path);
        QVERIFY(info);
        QCOMPARE(info->to, "2");
    }

    void unreadableFileNamesTheError()
    {
        QTemporaryDir dir;
        auto info = readUpdateLockFile(dir.filePath("missing.lock"));
        QVERIFY(!info);
        QVERIFY2(info.error().startsWith("Failed to read lock file: "), qPrintable(info.error()));
        QVERIFY(!info.error().contains("%s"));
        // The message must be longer than its fixed start, so the system's reason has to follow
        // it, and no placeholder may be left unfilled.
        QVERIFY(info.error().size() > QString("Failed to read lock file: ").size());
    }
};

QTEST_GUILESS_MAIN(UpdateLockFileTest)
#include "UpdateLockFileTest.moc"

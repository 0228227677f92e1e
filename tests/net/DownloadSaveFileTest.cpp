#include "net/DownloadSaveFile.h"

#include "core/SavingPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode & 07777;
}

bool writeFile(const QString& path, const QByteArray& body)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(body) == body.size();
}
}  // namespace

class DownloadSaveFileTest : public QObject {
    Q_OBJECT

private slots:
    // The body of a new version of a private file is never open to others
    // while it is being written, and the target keeps its mode after commit.
    void privateTargetStaysPrivate()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("secret.json");
        QVERIFY(writeFile(target, "old"));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);

        Net::DownloadSaveFile file(target);
        QVERIFY(file.openTemporary());
        QCOMPARE(file.write("new body"), qint64(8));
        QCOMPARE(modeOf(file.fileName()) & 077, mode_t(0));
        QVERIFY(file.commit());
        QCOMPARE(modeOf(target), mode_t(0600));
        QFile result(target);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), QByteArray("new body"));
    }

    // Written through a link, the file it points to is the one kept private.
    void privateTargetThroughLinkStaysPrivate()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("secret.json");
        const QString link = dir.filePath("link.json");
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);
        QVERIFY(QFile::link(target, link));

        Net::DownloadSaveFile file(link);
        QVERIFY(file.openTemporary());
        QCOMPARE(file.write("new body"), qint64(8));
        QCOMPARE(modeOf(file.fileName()) & 077, mode_t(0));
        QVERIFY(file.commit());
        QCOMPARE(modeOf(target), mode_t(0600));
        QVERIFY(QFileInfo(link).isSymLink());
        QFile result(link);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), QByteArray("new body"));
    }

    // A new target: nothing with a name is in the folder until the whole body
    // is, whatever happens before the commit.
    void newTargetAppearsWhole_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("committed") << "commit" << QStringList{ "file.bin" } << QByteArray("new body");
        QTest::newRow("made meanwhile") << "made meanwhile" << QStringList{ "file.bin" } << QByteArray("new body");
        QTest::newRow("cancelled") << "cancel" << QStringList{} << QByteArray();
        QTest::newRow("dropped unfinished") << "drop" << QStringList{} << QByteArray();
    }

    void newTargetAppearsWhole()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, left);
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("file.bin");
        {
            Net::DownloadSaveFile file(target);
            QVERIFY(file.openTemporary());
            // Some file systems (and a system without /proc) give no unnamed files.
            if (!file.isUnnamed())
                QSKIP("no unnamed files in this folder's file system");
            QCOMPARE(file.write("new body"), qint64(8));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
            if (ending == QLatin1String("made meanwhile")) {
                QFile other(target);
                QVERIFY(other.open(QIODevice::WriteOnly));
                other.write("another writer's body");
            }
            if (ending == QLatin1String("commit") || ending == QLatin1String("made meanwhile"))
                QVERIFY2(file.commit(), qPrintable(file.errorString()));
            else if (ending == QLatin1String("cancel"))
                file.cancelWriting();
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), left);
        if (!left.isEmpty()) {
            QFile result(target);
            QVERIFY(result.open(QIODevice::ReadOnly));
            QCOMPARE(result.readAll(), body);
            // The usual mode of a new file.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            QCOMPARE(modeOf(target), mode_t(0666 & ~mask));
        }
    }

    // A named temporary file beside an existing target is known as a save
    // under way for as long as the writer lives, so a sweep of stale
    // temporary files passes over it.
    void namedTemporaryIsASaveUnderWay()
    {
        SavingPaths table;
        SavingPaths::Scoped installed(&table);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("file.bin");
        QVERIFY(writeFile(target, "old body"));
        QString temporary;
        {
            Net::DownloadSaveFile file(target);
            QVERIFY(file.openTemporary());
            QVERIFY(!file.isUnnamed());
            temporary = file.fileName();
            QVERIFY(QFileInfo::exists(temporary));
            QVERIFY(SavingPaths::isSavingPath(temporary));
            QCOMPARE(file.write("new body"), qint64(8));
            QVERIFY2(file.commit(), qPrintable(file.errorString()));
        }
        QVERIFY(!SavingPaths::isSavingPath(temporary));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "file.bin" });
    }

    // A folder that is not there: no file is opened, and the writer says so.
    void missingFolderIsNotOpened()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Net::DownloadSaveFile file(dir.filePath("missing/file.bin"));
        QVERIFY(!file.openTemporary());
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    }
};

QTEST_GUILESS_MAIN(DownloadSaveFileTest)
#include "DownloadSaveFileTest.moc"

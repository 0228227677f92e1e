#include "net/DownloadSaveFile.h"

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
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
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
};

QTEST_GUILESS_MAIN(DownloadSaveFileTest)
#include "DownloadSaveFileTest.moc"

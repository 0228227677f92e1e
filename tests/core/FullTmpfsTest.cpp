#include "support/TestFiles.h"

#include "core/FileSystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

// A real full disk, a small tmpfs: the words name it by the system's own
// cause ("No space left on device"), and the old file stays. Needs root
// (labelled needs-root); skips where mounting is not allowed.
class FullTmpfsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    bool m_mounted = false;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=256k") != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno))));
        m_mounted = true;
    }

    void cleanupTestCase()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }

    void fullDiskKeepsTheOldFile()
    {
        QVERIFY(TestFiles::write(path("vrk-pack.json"), "old content"));
        // Every block taken, as by a large download.
        QFile filler(path("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        const auto saved = FS::write(path("vrk-pack.json"), QByteArray(8192, 'n'));
        QVERIFY(!saved);
        QVERIFY2(saved.error().startsWith("The disk is full: " + path("vrk-pack.json") + " could not be saved ("),
                 qPrintable(saved.error()));
        QVERIFY2(saved.error().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(saved.error()));
        QCOMPARE(TestFiles::read(path("vrk-pack.json")), QByteArray("old content"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{ "filler", "vrk-pack.json" }));
    }
};

QTEST_GUILESS_MAIN(FullTmpfsTest)
#include "FullTmpfsTest.moc"

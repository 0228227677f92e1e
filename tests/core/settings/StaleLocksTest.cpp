/*
 * Covers the removal of lock files that killed saves leave beside a settings file, first by
 * calling it directly and then through loading and saving real settings. Fake locks are written
 * with a chosen process id, program and host, since these and the file's age decide whether a lock
 * is stale. The name tests fill unrelated files with the same stale text, so that only the name
 * can protect them.
 */
#include "core/StaleLocks.h"

#include "core/settings/INISettingsObject.h"
#include "support/HangGuard.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include <utime.h>

namespace {

// A process id no process has: above the largest the system hands out.
constexpr qint64 kDeadPid = 4194305;

// One field per line, each line ended by a newline: process id, program name, host name.
QByteArray lockText(qint64 pid, const QString& program, const QString& host)
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n';
}

// Resolves the link to the running executable and keeps the last part of its path, so the test
// lock names the program that really runs under this process id.
QString thisProgram()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
}

// The chain a killed save's stale-lock removal leaves, up to the longest name
// the system allows.
QStringList rmlockChain(const QString& lock)
{
    QStringList chain;
    // Limits the file name, not the whole path. For "x.cfg.lock", 10 characters long, each round
    // adds 7, so the chain has 34 names and the longest is 248 characters.
    for (QString name = lock + ".rmlock"; QFileInfo(name).fileName().size() <= 250; name += ".rmlock")
        chain << name;
    return chain;
}

}  // namespace

class StaleLocksTest : public QObject {
    Q_OBJECT

private slots:
    void judgesEachLock_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("removed");
        const QString host = QSysInfo::machineHostName();
        QTest::newRow("its process is gone") << lockText(kDeadPid, thisProgram(), host) << false << true;
        QTest::newRow("held by a running copy") << lockText(::getpid(), thisProgram(), host) << false << false;
        QTest::newRow("its process id now runs another program")
            << lockText(::getpid(), "another-program", host) << false << true;
        // A process id says nothing about another machine, so this lock stays although no such
        // process exists here.
        QTest::newRow("another machine's") << lockText(kDeadPid, thisProgram(), "elsewhere.example") << false << false;
        // The same text as the lock of the running copy above; only its age makes it removable.
        QTest::newRow("older than a lock is held") << lockText(::getpid(), thisProgram(), host) << true << true;
        QTest::newRow("empty") << QByteArray() << false << true;
        // Someone else's file of a lock's name: never the lock writer's.
        QTest::newRow("other content") << QByteArray("garbage") << false << false;
        QTest::newRow("other content, old") << QByteArray("garbage") << true << false;
        // Three lines that begin with digits resemble a lock, but the first is not a bare number.
        // Age must not condemn such a file.
        QTest::newRow("a person's notes, old") << QByteArray("12 things\nto do\nlater\n") << true << false;
    }
    void judgesEachLock()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, old);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString lock = dir.filePath("x.cfg.lock");
        QVERIFY(TestFiles::write(lock, content));
        if (old) {
            // Two minutes back, set as both access and modification time, so the test need not
            // wait for a lock to age.
            const time_t then = QDateTime::currentSecsSinceEpoch() - 120;
            const utimbuf times{ then, then };
            QCOMPARE(::utime(QFile::encodeName(lock).constData(), &times), 0);
        }
        // Takes the path of the settings file, not of the lock, and returns how many files were
        // removed.
        QCOMPARE(FS::removeStaleLocks(dir.filePath("x.cfg")), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(lock), !removed);
    }

    void removesTheWholeChainAndNothingElse()
    {
        QTemporaryDir dir;
        const QString lock = dir.filePath("x.cfg.lock");
        const QByteArray dead = lockText(kDeadPid, thisProgram(), QSysInfo::machineHostName());
        QVERIFY(TestFiles::write(lock, dead));
        const QStringList chain = rmlockChain(lock);
        for (const QString& name : chain)
            QVERIFY(TestFiles::write(name, dead));
        // Near misses: the settings file itself, names that merely begin like its lock, and the
        // lock of another file.
        const QStringList others{ "x.cfg", "x.cfg.lock.bak", "x.cfg.lockfile", "y.cfg.lock" };
        for (const QString& name : others)
            QVERIFY(TestFiles::write(dir.filePath(name), dead));

        // The chain plus the lock it hangs on, 34 + 1 = 35 for this name.
        QCOMPARE(FS::removeStaleLocks(dir.filePath("x.cfg")), int(chain.size()) + 1);
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        // An equal count together with the name checks below means that exactly these files are
        // left.
        QCOMPARE(left.size(), others.size());
        for (const QString& name : others)
            QVERIFY2(left.contains(name), qPrintable(name));
    }

    // Loading a settings file clears both kinds of leftovers of its killed
    // saves from one listing of its folder, and nothing of other files.
    void loadingClearsWhatKilledSavesLeft()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("instance.cfg");
        QVERIFY(TestFiles::write(path, "[General]\nConfigVersion=1.3\nname=Kept\n"));
        const QByteArray dead = lockText(kDeadPid, thisProgram(), QSysInfo::machineHostName());
        QStringList leftovers{ path + ".lock", path + ".quorvale-save-QwErTy12" };
        leftovers << rmlockChain(path + ".lock");
        for (const QString& name : std::as_const(leftovers))
            QVERIFY(TestFiles::write(name, dead));
        // Includes a leftover of the same form that belongs to a different file: loading one
        // settings file must not clear up after another.
        const QStringList others{ "instance.cfg.backup", "instance.cfg.QwErTy", "mmc-pack.json",
                                  "mmc-pack.json.quorvale-save-QwErTy12", "other.cfg.lock" };
        for (const QString& name : others)
            QVERIFY(TestFiles::write(dir.filePath(name), dead));

        INISettingsObject settings(path);
        settings.registerSetting("name", QString());
        QCOMPARE(settings.get("name").toString(), QString("Kept"));
        for (const QString& name : std::as_const(leftovers))
            QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        // Both lists are sorted the same way, so the comparison depends on the names alone.
        left.sort();
        QStringList expected = others;
        expected << "instance.cfg";
        expected.sort();
        QCOMPARE(left, expected);
    }

    // A killed save's lock chain held every later save, and so a start that
    // saves its settings, forever.
    void settingsSaveAfterAKilledSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("quorvale-launcher.cfg");
        QVERIFY(TestFiles::write(path, "[General]\nConfigVersion=1.3\nLanguage=de\n"));
        const QByteArray dead = lockText(kDeadPid, thisProgram(), QSysInfo::machineHostName());
        QVERIFY(TestFiles::write(path + ".lock", dead));
        for (const QString& name : rmlockChain(path + ".lock"))
            QVERIFY(TestFiles::write(name, dead));

        // Deleting the locks frees a save that is waiting on them. It is handed to the guard so
        // that a hang can end as a failed check.
        const auto removeLocks = [&] {
            for (const QString& name : QDir(dir.path()).entryList({ "*.lock*" }, QDir::Files | QDir::Hidden))
                QFile::remove(dir.filePath(name));
        };
        const bool ended = HangGuard::ends(
            [&] {
                // Lives inside the guarded function, so loading, saving and destruction are all
                // covered.
                INISettingsObject settings(path);
                settings.registerSetting("Language", "en");
                // Nothing is stored for this id yet, so the set is a real change and leads to a
                // save.
                settings.registerSetting("ApplicationTheme", "system")->set("dark");
            },
            removeLocks);
        QVERIFY2(ended, "the save waited on a stale lock");
        QSettings saved(path, QSettings::IniFormat);
        QCOMPARE(saved.value("ApplicationTheme").toString(), QString("dark"));
        // The value from the file survives the save; the registered default "en" must not replace
        // it.
        QCOMPARE(saved.value("Language").toString(), QString("de"));
        // The old chain is gone, and the new save has left no lock of its own.
        QCOMPARE(QDir(dir.path()).entryList({ "*.lock*" }, QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(StaleLocksTest)
#include "StaleLocksTest.moc"

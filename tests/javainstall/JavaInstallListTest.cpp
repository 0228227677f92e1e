/*
 * Loads JavaInstallList from folders of fake Java scripts and checks which programs become rows,
 * in what order, with what model data, and how a load fails or is aborted. initTestCase builds a
 * tree of managed runtimes and installs the environment that points at it; several tests use that
 * tree, others lay a scope with their own folders over it. load() waits for the list's own task,
 * which finds candidates, runs each as a probe and turns the usable ones into sorted rows.
 * candidates() calls just the search with explicit places, and order() compares entries without
 * any load.
 */
#include "FakeJava.h"
#include "FakeJavaEnvironment.h"
#include "TestFiles.h"

#include "javainstall/JavaInstall.h"
#include "javainstall/JavaInstallList.h"
#include "javainstall/JavaListLoadTask.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {
// The lists report paths with links resolved, and the temporary folder may itself lie behind a
// link, so expectations are built from this. Qt returns an empty string for a path that does not
// exist, so the file has to be there first.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

QStringList paths(const QList<JavaListLoadTask::Candidate>& candidates)
{
    QStringList result;
    for (const auto& candidate : candidates)
        result << candidate.path;
    return result;
}
}  // namespace

class JavaInstallListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeJavaEnvironment m_env;
    std::unique_ptr<JavaEnvironment::Scoped> m_scoped;
    QString m_managed;

    // getLoadTask() hands out a task that is already running, so nothing is started here. A task
    // that has already ended would send no further signal, hence the check before waiting. Returns
    // false on a timeout as well as on a failed load.
    bool load(JavaInstallList& list)
    {
        Task::Ptr task = list.getLoadTask();
        QSignalSpy finished(task.get(), &Task::finished);
        if (!task->isFinished() && !finished.wait(30000))
            return false;
        return task->wasSuccessful();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString jars = m_dir.filePath(QStringLiteral("jars"));
        QVERIFY(TestFiles::write(jars + "/RuntimeProbe.jar", "fake"));
        m_managed = m_dir.filePath(QStringLiteral("managed"));
        // Of the tree built here only java17, java8, java17-x86 and java21 become rows. The script
        // in broken exits with 1, the one in notexec may not be executed, and in folder the name
        // java belongs to a directory.
        QVERIFY(FakeJava::write(m_managed + "/java17/bin/java", FakeJava::valid("17.0.8", "amd64")));
        // The program lies below jre here, so the search has to look there as well as in bin.
        QVERIFY(FakeJava::write(m_managed + "/java8/jre/bin/java", FakeJava::valid("1.8.0_402", "amd64")));
        QVERIFY(FakeJava::write(m_managed + "/broken/bin/java", FakeJava::script("exit 1")));
        QVERIFY(FakeJava::write(m_managed + "/java17-x86/bin/java", FakeJava::valid("17.0.8", "i386")));
        QVERIFY(FakeJava::write(m_managed + "/java21/bin/java", FakeJava::valid("21-ea", "aarch64")));
        QVERIFY(TestFiles::write(m_managed + "/notexec/bin/java", FakeJava::valid(), 0644));
        QVERIFY(QDir().mkpath(m_managed + "/folder/bin/java"));
        // A second way to java17: resolved, it leads to the same program and must not add a row.
        QVERIFY(QFile::link(m_managed + "/java17", m_managed + "/linked17"));

        m_env.jars = { jars };
        m_env.dir = m_managed;
        m_scoped = std::make_unique<JavaEnvironment::Scoped>(&m_env);
    }

    void managedList()
    {
        // The second argument limits the list to the managed folder, which keeps the machine's own
        // Javas out of the result.
        JavaInstallList list(nullptr, true);
        // Watches the model while it loads, so rows that change without the proper signals or
        // indexes fail the test.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!list.isLoaded());
        QVERIFY(load(list));
        QVERIFY(list.isLoaded());

        const QString root = canonical(m_managed);
        QStringList seen;
        for (int row = 0; row < list.count(); ++row)
            seen << std::dynamic_pointer_cast<JavaInstall>(list.at(row))->path;
        // Newest version first. The two 17.0.8 entries tie, and there the 64-bit one comes before
        // the i386 one.
        QCOMPARE(seen, (QStringList{ root + "/java21/bin/java", root + "/java17/bin/java",
                                     root + "/java17-x86/bin/java", root + "/java8/jre/bin/java" }));

        // at() returns the general version type, so the Java fields are reached through a cast.
        auto first = std::dynamic_pointer_cast<JavaInstall>(list.at(0));
        QCOMPARE(first->id.toString(), QStringLiteral("21-ea"));
        QCOMPARE(first->arch, QStringLiteral("aarch64"));
        QVERIFY(first->is_64bit);
        QVERIFY(!std::dynamic_pointer_cast<JavaInstall>(list.at(2))->is_64bit);
    }

    void roles()
    {
        JavaInstallList list(nullptr, true);
        QVERIFY(load(list));
        // Row 3 is the last one, Java 8, as the order in managedList() shows.
        const QModelIndex row = list.index(3);
        QCOMPARE(row.data(BaseVersionList::VersionRole).toString(), QStringLiteral("1.8.0_402"));
        QCOMPARE(row.data(BaseVersionList::VersionIdRole).toString(), QStringLiteral("1.8.0_402"));
        QCOMPARE(row.data(BaseVersionList::RecommendedRole).toBool(), false);
        QCOMPARE(row.data(BaseVersionList::PathRole).toString(), canonical(m_managed) + "/java8/jre/bin/java");
        QCOMPARE(row.data(BaseVersionList::ArchitectureRole).toString(), QStringLiteral("amd64"));
        QCOMPARE(row.data(JavaInstallList::JavaMajorVersionRole).toString(), QStringLiteral("8"));
        QCOMPARE(row.data(BaseVersionList::VersionPointerRole).value<BaseVersion::Ptr>(), list.at(3));

        // Pins the number itself, so that adding or moving a role cannot shift it unnoticed.
        QCOMPARE(int(JavaInstallList::JavaMajorVersionRole), 266);
        const QList<int> provided = list.providesRoles();
        QVERIFY(provided.contains(BaseVersionList::PathRole));
        QVERIFY(provided.contains(BaseVersionList::ArchitectureRole));
        QVERIFY(provided.contains(BaseVersionList::VersionRole));
        // The role answers data() above but is not announced in the list of provided roles.
        QVERIFY(!provided.contains(JavaInstallList::JavaMajorVersionRole));
    }

    // A request made during a load gets the task that is running; one made after its end starts a
    // new load.
    void oneTaskWhileALoadRuns()
    {
        JavaInstallList list(nullptr, true);
        Task::Ptr first = list.getLoadTask();
        QVERIFY(first->isRunning());
        QCOMPARE(list.getLoadTask().get(), first.get());
        QSignalSpy finished(first.get(), &Task::finished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.size(), 1);
        Task::Ptr second = list.getLoadTask();
        // The first task is still held here, so its address cannot be reused and the comparison
        // means something.
        QVERIFY(second.get() != first.get());
        QVERIFY(QSignalSpy(second.get(), &Task::finished).wait(30000));
        // The second load replaces the rows of the first: 4, not 8.
        QCOMPARE(list.count(), 4);
    }

    // The same list is loaded three times while its folder goes from empty to one Java and back,
    // giving 0, 1 and 0 rows. Finding nothing is still a successful load.
    void reloadReplacesRows()
    {
        QTemporaryDir dir;
        FakeJavaEnvironment env = {};
        env.jars = m_env.jars;
        env.dir = dir.path();
        JavaEnvironment::Scoped scoped(&env);
        JavaInstallList list(nullptr, true);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(load(list));
        QCOMPARE(list.count(), 0);
        QVERIFY(FakeJava::write(dir.filePath("java11/bin/java"), FakeJava::valid("11.0.20.1")));
        QVERIFY(load(list));
        QCOMPARE(list.count(), 1);
        QVERIFY(QDir(dir.filePath("java11")).removeRecursively());
        QVERIFY(load(list));
        QCOMPARE(list.count(), 0);
    }

    // The folder holds usable runtimes but no jar folder is set. The load must then fail with a
    // message, not end as an empty list that looks complete.
    void missingJarFailsTheLoad()
    {
        FakeJavaEnvironment env;
        env.dir = m_managed;
        JavaEnvironment::Scoped scoped(&env);
        JavaInstallList list(nullptr, true);
        Task::Ptr task = list.getLoadTask();
        // Attached after the task is already running, so the failure must come from the event loop
        // and not from within getLoadTask().
        QSignalSpy failed(task.get(), &Task::failed);
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("Java checker library could not be found. Please check your installation."));
        QVERIFY(!list.isLoaded());
    }

    // Detection probes run interpreted, write no performance-data file and
    // take nothing of the user's own.
    void probeRunsInterpreted()
    {
        QTemporaryDir dir;
        const QString argsFile = dir.filePath("args");
        // The script saves its arguments, one on each line, and then prints valid properties so
        // that it is still listed.
        QVERIFY(FakeJava::write(dir.filePath("java17/bin/java"),
                                FakeJava::script("printf '%s\\n' \"$@\" > '" + argsFile.toUtf8() +
                                                 "'; printf 'os.arch=amd64\\njava.version=17.0.8\\njava.vendor=V\\n'")));
        FakeJavaEnvironment env;
        env.jars = m_env.jars;
        env.dir = dir.path();
        JavaEnvironment::Scoped scoped(&env);
        JavaInstallList list(nullptr, true);
        QVERIFY(load(list));
        QCOMPARE(list.count(), 1);
        const QStringList args = QString::fromUtf8(TestFiles::read(argsFile)).split('\n', Qt::SkipEmptyParts);
        // Exactly 4 shows that no memory option or other argument is passed along.
        QCOMPARE(args.size(), 4);
        QCOMPARE(args[0], QStringLiteral("-Xint"));
        QCOMPARE(args[1], QStringLiteral("-XX:-UsePerfData"));
        QCOMPARE(args[2], QStringLiteral("-jar"));
        QVERIFY(args[3].endsWith(QStringLiteral("RuntimeProbe.jar")));
    }

    void abortStopsProbes()
    {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath("pid");
        QVERIFY(FakeJava::write(dir.filePath("slow/bin/java"),
                                FakeJava::script("echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60")));
        FakeJavaEnvironment env;
        env.jars = m_env.jars;
        env.dir = dir.path();
        JavaEnvironment::Scoped scoped(&env);
        JavaInstallList list(nullptr, true);
        Task::Ptr task = list.getLoadTask();
        // Waits until the probe has written its id, so that abort() meets a running process.
        QTRY_VERIFY(TestFiles::read(pidFile, {}).trimmed().toInt() > 0);
        QSignalSpy aborted(task.get(), &Task::aborted);
        QVERIFY(task->abort());
        // No event loop runs between the two lines, so the list's task must send aborted from
        // within abort() itself.
        QCOMPARE(aborted.size(), 1);
        const pid_t pid = TestFiles::read(pidFile).trimmed().toInt();
        // The process may end a little later than the task, so this is tried again until its id is
        // gone.
        QTRY_VERIFY(::kill(pid, 0) == -1);
        QVERIFY(!list.isLoaded());
    }

    void candidates()
    {
        QTemporaryDir dir;
        const QString jvm = dir.filePath("jvm");
        QVERIFY(FakeJava::write(jvm + "/java-17-openjdk-amd64/bin/java", FakeJava::valid()));
        QVERIFY(FakeJava::write(jvm + "/java-8-openjdk-amd64/jre/bin/java", FakeJava::valid("1.8.0_402")));
        QVERIFY(FakeJava::write(jvm + "/java-8-openjdk-amd64/bin/java", FakeJava::valid("1.8.0_402")));
        QVERIFY(QFile::link(jvm + "/java-17-openjdk-amd64", jvm + "/default-java"));
        QVERIFY(QDir().mkpath(jvm + "/empty"));
        QVERIFY(FakeJava::write(dir.filePath("home/bin/java"), FakeJava::valid()));
        QVERIFY(FakeJava::write(dir.filePath("other/java"), FakeJava::valid()));
        QVERIFY(QDir().mkpath(dir.filePath("bin")));
        // Stands for the java found on the PATH. It leads to the same file as the java-17 folder
        // and the default-java link, so all three make one candidate.
        QVERIFY(QFile::link(jvm + "/java-17-openjdk-amd64/bin/java", dir.filePath("bin/java")));
        const QString managed = dir.filePath("managed");
        QVERIFY(FakeJava::write(managed + "/java21/bin/java", FakeJava::valid("21.0.2")));

        JavaListLoadTask::Places places;
        places.pathJava = dir.filePath("bin/java");
        places.javaHome = dir.filePath("home");
        // An extra path may be a program or a home folder. The second repeats javaHome and the
        // third does not exist, so neither adds anything.
        places.extraPaths = { dir.filePath("other/java"), dir.filePath("home"), dir.filePath("missing") };
        places.systemFolders = { jvm, dir.filePath("nothing-here") };
        places.managedFolder = managed;

        const QString root = canonical(dir.path());
        // Candidates follow the places in this order: PATH, JAVA_HOME, extra paths, system
        // folders, managed folder. A file stays where it was first met, so Java 17 leads the list
        // and is not repeated for the system folder. In one home jre/bin comes before bin, and
        // both Java 8 programs stay because they are different files.
        QCOMPARE(paths(JavaListLoadTask::findCandidates(places)),
                 (QStringList{ root + "/jvm/java-17-openjdk-amd64/bin/java", root + "/home/bin/java",
                               root + "/other/java", root + "/jvm/java-8-openjdk-amd64/jre/bin/java",
                               root + "/jvm/java-8-openjdk-amd64/bin/java", root + "/managed/java21/bin/java" }));

        places.onlyManaged = true;
        // The other places are still filled in but must be ignored.
        QCOMPARE(paths(JavaListLoadTask::findCandidates(places)), QStringList{ root + "/managed/java21/bin/java" });
    }

    // Puts one Java in each of four sources, so a source that is not searched shows as a missing
    // version.
    void fullDetectionUsesEveryPlace()
    {
        QTemporaryDir dir;
        const QString jvm = dir.filePath("jvm");
        QVERIFY(FakeJava::write(jvm + "/java-17/bin/java", FakeJava::valid("17.0.15")));
        QVERIFY(FakeJava::write(dir.filePath("pathbin/java"), FakeJava::valid("11.0.2")));
        QVERIFY(FakeJava::write(dir.filePath("extra/bin/java"), FakeJava::valid("1.8.0_402")));
        QVERIFY(FakeJava::write(dir.filePath("managed/java21/bin/java"), FakeJava::valid("21.0.2")));

        FakeJavaEnvironment env;
        env.jars = m_env.jars;
        env.dir = dir.filePath("managed");
        env.systemFolders = { jvm };
        JavaEnvironment::Scoped scoped(&env);
        const QByteArray oldPath = qgetenv("PATH");
        // Replaces the whole PATH, so that a Java installed on the machine adds no row. JAVA_HOME
        // is removed for the same reason.
        qputenv("PATH", dir.filePath("pathbin").toUtf8());
        qunsetenv("JAVA_HOME");
        qputenv("QUORVALELAUNCHER_JAVA_PATHS", dir.filePath("extra").toUtf8());

        JavaInstallList list;
        const bool loaded = load(list);
        // Restored before the result is checked, since a failing QVERIFY returns at once and would
        // leave the changed PATH to later tests.
        qputenv("PATH", oldPath);
        qunsetenv("QUORVALELAUNCHER_JAVA_PATHS");
        QVERIFY(loaded);
        QStringList versions;
        for (int row = 0; row < list.count(); ++row)
            versions << list.at(row)->descriptor();
        // Sorted by version and not by source: 17.0.15 from the system folder stands between the
        // managed 21.0.2 and 11.0.2 from the PATH.
        QCOMPARE(versions, (QStringList{ "21.0.2", "17.0.15", "11.0.2", "1.8.0_402" }));
    }

    void realDetectionListsEachJavaOnce()
    {
        const QString java = canonical(QStandardPaths::findExecutable(QStringLiteral("java")));
        const QString jarDir = QStringLiteral(QUORVALE_PROBE_JAR_DIR);
        if (java.isEmpty() || !QFileInfo::exists(jarDir + "/RuntimeProbe.jar"))
            QSKIP("needs a JDK and the built probe jar");
        QTemporaryDir managed;
        // Takes the system folders from the real environment but keeps the jar and an empty
        // managed folder from the fake one.
        struct RealPlaces : FakeJavaEnvironment {
            QStringList systemJavaFolders() const override { return JavaEnvironment().systemJavaFolders(); }
        } env;
        env.jars = { jarDir };
        env.dir = managed.path();
        JavaEnvironment::Scoped scoped(&env);
        JavaInstallList list;
        QVERIFY(load(list));
        QStringList seen;
        for (int row = 0; row < list.count(); ++row)
            seen << canonical(std::dynamic_pointer_cast<JavaInstall>(list.at(row))->path);
        QCOMPARE(seen.count(java), 1);
        // A set drops repeated paths, so equal sizes mean that no program is listed twice.
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), seen.size());
    }

    // The greater entry is the one listed first. The version decides, then the architecture, then
    // the path: 17.0.9 on amd64 beats i386 although its path /b sorts after /a, and with all else
    // equal /b beats /c.
    void order()
    {
        const JavaInstall newer(JavaVersion("17.0.9"), "amd64", "/b", true);
        const JavaInstall older(JavaVersion("17.0.8"), "amd64", "/a", true);
        const JavaInstall narrow(JavaVersion("17.0.9"), "i386", "/a", false);
        const JavaInstall samePathLater(JavaVersion("17.0.9"), "amd64", "/c", true);
        QVERIFY(newer > older);
        QVERIFY(newer > narrow);
        QVERIFY(newer > samePathLater);
        // An entry is neither less nor greater than itself, as sorting requires of a strict order.
        QVERIFY(!(newer < newer) && !(newer > newer));
    }
};

QTEST_GUILESS_MAIN(JavaInstallListTest)
#include "JavaInstallListTest.moc"

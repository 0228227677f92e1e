#include "support/HeldWorkers.h"

#include "modpacks/PackRecordsTask.h"
#include "platforms/Packwiz.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Entry = PackRecordsTask::Entry;

std::shared_ptr<Entry> entry(int project, const QString& slug, int file)
{
    auto held = std::make_shared<Entry>();
    Entry& made = *held;
    made.project.projectId = project;
    made.project.provider = ModPlatform::ResourceProvider::CurseForge;
    made.project.name = QStringLiteral("Mod %1").arg(project);
    made.project.slug = slug;
    made.version.projectId = project;
    made.version.fileId = file;
    made.version.fileName = QStringLiteral("file-%1.jar").arg(file);
    made.version.version = QStringLiteral("1.0");
    made.version.hashType = QStringLiteral("sha1");
    made.version.hash = QStringLiteral("%1").arg(file, 40, 10, QLatin1Char('0'));
    made.version.gameVersions = { QStringLiteral("1.21.11") };
    return held;
}

// `count` mods "mod-<i>" of projects 1000 + i and files 50000 + i.
PackRecordsTask::Entries mods(int count)
{
    PackRecordsTask::Entries entries;
    for (int i = 0; i < count; ++i)
        entries << entry(1000 + i, QStringLiteral("mod-%1").arg(i), 50000 + i);
    return entries;
}

// Starts the task and lets it end.
bool finish(PackRecordsTask& task)
{
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    return finished.wait(30000);
}

}  // namespace

class PackRecordsTaskTest : public QObject {
    Q_OBJECT

private slots:
    // Records that meet (one slug for two projects, one project twice) come
    // out as when each was written after the ones before it, in a pack small
    // enough for one worker and in one large enough for several.
    void recordsComeOutAsWrittenInOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("meeting");
        QTest::newRow("few, apart") << 3 << false;
        QTest::newRow("few, meeting") << 3 << true;
        QTest::newRow("many, apart") << 1000 << false;
        QTest::newRow("many, meeting") << 1000 << true;
    }
    void recordsComeOutAsWrittenInOrder()
    {
        QFETCH(int, count);
        QFETCH(bool, meeting);
        QTemporaryDir root;
        const QDir index(root.filePath("mods/.index"));
        PackRecordsTask::Entries entries = mods(count);
        if (meeting) {
            // The first of two projects under one slug keeps the plain name.
            entries.insert(1, entry(7, QStringLiteral("shared"), 700));
            entries.append(entry(8, QStringLiteral("shared"), 800));
            // The last file of a project listed twice is its record.
            entries.insert(0, entry(9, QStringLiteral("twice"), 901));
            entries.append(entry(9, QStringLiteral("twice"), 902));
        }
        PackRecordsTask task(QStringLiteral("CreateModMetadata"), index, entries, true);
        QVERIFY(finish(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(task.objectName(), QStringLiteral("CreateModMetadata"));
        QCOMPARE(task.getProgress(), task.getTotalProgress());
        for (int i = 0; i < count; ++i) {
            const Packwiz::V1::Mod record = Packwiz::V1::readModMetadata(index, QStringLiteral("mod-%1").arg(i));
            QVERIFY2(record.isValid(), qPrintable(QString::number(i)));
            QCOMPARE(record.projectId.toInt(), 1000 + i);
            QCOMPARE(record.fileId.toInt(), 50000 + i);
            QCOMPARE(record.filename, QStringLiteral("file-%1.jar").arg(50000 + i));
            QVERIFY(record.lockUpdate);
        }
        const QStringList files = index.entryList({ "*.pw.toml" }, QDir::Files);
        if (!meeting) {
            QCOMPARE(files.size(), count);
            return;
        }
        QCOMPARE(files.size(), count + 3);
        QCOMPARE(Packwiz::V1::readModMetadata(index, "shared").projectId.toInt(), 7);
        QCOMPARE(Packwiz::V1::readModMetadata(index, "shared-curseforge").projectId.toInt(), 8);
        QCOMPARE(Packwiz::V1::readModMetadata(index, "twice").fileId.toInt(), 902);
    }

    // A record that cannot be written does not keep the others from being
    // written; the step fails with each reason, in the pack's order.
    void failuresAreReportedInOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("blocked");
        QTest::newRow("one of few") << 4 << QList<int>{ 2 };
        QTest::newRow("two of few") << 4 << QList<int>{ 0, 3 };
        QTest::newRow("one of many") << 1000 << QList<int>{ 700 };
        QTest::newRow("two of many, far apart") << 1000 << QList<int>{ 10, 990 };
    }
    void failuresAreReportedInOrder()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, blocked);
        QTemporaryDir root;
        const QDir index(root.filePath("mods/.index"));
        // A folder where a record's file would go.
        QStringList reasons;
        for (int i : blocked) {
            QVERIFY(QDir().mkpath(index.filePath(QStringLiteral("mod-%1.pw.toml").arg(i))));
            reasons << QStringLiteral("Could not write the metadata of Mod %1").arg(1000 + i);
        }
        PackRecordsTask task(QStringLiteral("CreateModMetadata"), index, mods(count), true);
        QVERIFY(finish(task));
        QVERIFY(!task.wasSuccessful());
        QCOMPARE(task.failReason(),
                 reasons.size() == 1 ? reasons.first() : QStringLiteral("Multiple subtasks failed\n") + reasons.join('\n'));
        QCOMPARE(index.entryList({ "*.pw.toml" }, QDir::Files).size(), count - blocked.size());
    }

    // The records are written on a worker: the step has not written any when
    // its start returns, holds its abort meanwhile, and ends once they are all there.
    void writesOnAWorker()
    {
        QTemporaryDir root;
        const QDir index(root.filePath("mods/.index"));
        PackRecordsTask task(QStringLiteral("CreateModMetadata"), index, mods(300), true);
        QSignalSpy finished(&task, &Task::finished);
        {
            HeldWorkers held;
            task.start();
            QCoreApplication::processEvents();
            QVERIFY(task.isRunning());
            QVERIFY(!task.abort());
            QVERIFY(index.entryList({ "*.pw.toml" }, QDir::Files).isEmpty());
        }
        QVERIFY(finished.wait(30000));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(index.entryList({ "*.pw.toml" }, QDir::Files).size(), 300);
    }
};

QTEST_MAIN(PackRecordsTaskTest)
#include "PackRecordsTaskTest.moc"

/*
 * Runs mod audits over temporary game folders and checks what recordModBaseline leaves in a JSON
 * store. One object, passed by reference, carries both the modBaseline snapshot and the modHistory
 * log from one audit to the next. The first audit sets the baseline, and a later one adds history
 * entries for what differs from it. A test therefore has to finish its file changes between the
 * two audit calls.
 */
#include "studio/ModBaseline.h"

#include "ModJarFixtures.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale::Studio;

namespace {

// Drops the time of each entry, which differs from run to run, so a whole history can be compared
// with fixed texts.
QStringList actions(const QJsonObject& store)
{
    QStringList texts;
    for (const QJsonValue& entry : store.value("modHistory").toArray())
        texts.append(entry["action"].toString() + " " + entry["file"].toString());
    return texts;
}

// Qt sets a file's times only on an open file.
bool setModified(const QString& path, const QDateTime& time)
{
    // ReadWrite leaves the content alone; WriteOnly by itself would truncate the file and so
    // change its size as well as its time.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

void audit(QJsonObject& store, const QString& game)
{
    // The arguments besides the folder are the same for each audit, so two audits in one test
    // differ only through the files.
    recordModBaseline(store, Quorvale::runModAudit(game, "0.16.0", "21", false), game);
}

}  // namespace

class ModBaselineTest : public QObject {
    Q_OBJECT
private slots:
    void firstAuditOfEmptyFolder()
    {
        // No mods folder is created here: its absence counts as zero files, yet a history entry is
        // still written. The "tags" value stands for unrelated data that an audit must leave in
        // the store.
        QTemporaryDir game;
        QJsonObject store{ { "tags", "keep me" } };
        audit(store, game.path());
        QCOMPARE(actions(store), QStringList{ "Audit baseline created 0 files" });
        QCOMPARE(store.value("modBaseline").toObject(), QJsonObject());
        QCOMPARE(store.value("tags").toString(), QString("keep me"));
        const QJsonObject entry = store.value("modHistory").toArray().at(0).toObject();
        QCOMPARE(entry.keys(), (QStringList{ "action", "file", "time" }));
        QVERIFY(QDateTime::fromString(entry["time"].toString(), Qt::ISODate).isValid());
        // The trailing Z marks the time as UTC.
        QVERIFY(entry["time"].toString().endsWith('Z'));
    }

    void changes_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("recorded");
        QTest::newRow("nothing") << "none" << QStringList();
        // A rename has no entry of its own: the new name is recorded first, then the old one as
        // removed.
        QTest::newRow("disabled") << "disable" << QStringList{ "Detected new file b.jar.disabled", "Detected removed file b.jar" };
        QTest::newRow("touched") << "touch" << QStringList{ "Detected changed file b.jar" };
        QTest::newRow("new version") << "version" << QStringList{ "Detected changed file b.jar" };
        QTest::newRow("added") << "add" << QStringList{ "Detected new file c.jar" };
        // The jar is still on disk in this case, but without its fabric.mod.json it counts as
        // removed.
        QTest::newRow("metadata lost") << "break" << QStringList{ "Detected removed file b.jar" };
    }
    void changes()
    {
        QFETCH(QString, change);
        QTemporaryDir game;
        const QString mods = game.path() + "/mods/";
        QVERIFY(modjars::writeModJar(mods + "a.jar", { { "id", "a" }, { "version", "1" } }));
        QVERIFY(modjars::writeModJar(mods + "b.jar", { { "id", "b" }, { "version", "1" } }));
        // An hour in the past keeps "touch" distinct from the baseline, even when both audits run
        // within the same second.
        QVERIFY(setModified(mods + "b.jar", QDateTime::currentDateTimeUtc().addSecs(-3600)));
        QJsonObject store;
        audit(store, game.path());
        QCOMPARE(actions(store), QStringList{ "Audit baseline created 2 files" });

        if (change == "disable")
            QVERIFY(QFile::rename(mods + "b.jar", mods + "b.jar.disabled"));
        else if (change == "touch") {
            QVERIFY(setModified(mods + "b.jar", QDateTime::currentDateTimeUtc()));
        } else if (change == "version") {
            QVERIFY(modjars::writeModJar(mods + "b.jar", { { "id", "b" }, { "version", "2" } }));
            // Rewriting gave the jar the current time, so it goes back to about an hour ago, near
            // the time in the baseline.
            QVERIFY(setModified(mods + "b.jar", QDateTime::currentDateTimeUtc().addSecs(-3600)));
        } else if (change == "add")
            QVERIFY(modjars::writeModJar(mods + "c.jar", { { "id", "c" } }));
        else if (change == "break")
            QVERIFY(modjars::writeJar(mods + "b.jar", { { "other.txt", "x" } }));

        audit(store, game.path());
        QFETCH(QStringList, recorded);
        // The second audit appends, so the baseline entry stays in front; in the "nothing" row no
        // entry is added.
        QCOMPARE(actions(store), QStringList{ "Audit baseline created 2 files" } + recorded);
    }

    void historyKeepsNewest500()
    {
        QTemporaryDir game;
        const QString mods = game.path() + "/mods/";
        QJsonObject store;
        // Sets the baseline while the folder is empty, so that the three jars written below count
        // as new files.
        audit(store, game.path());
        QJsonArray history;
        for (int i = 0; i < 500; ++i)
            history.append(QJsonObject{ { "time", "t" }, { "action", "Old" }, { "file", QString::number(i) } });
        store.insert("modHistory", history);
        for (const char* name : { "x.jar", "y.jar", "z.jar" })
            QVERIFY(modjars::writeModJar(mods + name, { { "id", name } }));
        audit(store, game.path());
        const QJsonArray kept = store.value("modHistory").toArray();
        QCOMPARE(kept.size(), 500);
        // 500 old entries and 3 new ones make 503, so the oldest three, 0 to 2, are dropped and
        // "3" comes first.
        QCOMPARE(kept.at(0)["file"].toString(), QString("3"));
        QCOMPARE(kept.at(499)["file"].toString(), QString("z.jar"));
        const QJsonObject entry = store.value("modBaseline")["x.jar"].toObject();
        // The metadata written for x.jar has no version, yet the key is present in its baseline
        // entry.
        QCOMPARE(entry.keys(), (QStringList{ "modified", "size", "version" }));
        QCOMPARE(entry["size"].toInteger(), QFileInfo(mods + "x.jar").size());
    }
};

QTEST_GUILESS_MAIN(ModBaselineTest)
#include "ModBaselineTest.moc"

/*
 * Installs a resource whose metadata record depends on a project lookup over HTTP, and runs the
 * task that writes such records, against a local test server and temporary folders. initTestCase
 * puts the environment in place and points the CurseForge address at the server. The install tests
 * set the answer for /v1/mods/42 before they start a model; the update tests run the task directly
 * on a folder and read the records back through Packwiz::V1.
 */
#include "ContentFixtures.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/LocalResourceUpdateTask.h"
#include "content/ResourceFolderModel.h"
#include "net/Environment.h"
#include "platforms/Packwiz.h"
#include "platforms/RecordIndex.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Response = TestHttpServer::Response;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace installwithmetadatatest {

// A fixed key serves the lookups, and a retry limit of zero keeps the 404 and cut-connection rows
// from spending their time limits on repeated requests.
class KeyEnvironment : public Net::Environment {
public:
    QString flameApiKey() const override { return QStringLiteral("test-key"); }
    int networkRetryLimit() const override { return 0; }
};

// projectId is a QVariant so that a caller can pass an invalid one, as the "no project id" row
// does. The file id and versions are fixed because no test here compares them.
ModPlatform::IndexedVersion flameVersion(const QVariant& projectId, const QString& fileName)
{
    ModPlatform::IndexedVersion version;
    version.projectId = projectId;
    version.fileId = 77;
    version.fileName = fileName;
    version.version = "1.0";
    version.gameVersions = {"1.21.11"};
    return version;
}

// Body of a project answer, with the fields under "data". The slug matters most: "cool-pack" here
// is what makes lookup expect a record named cool-pack.pw.toml.
QByteArray project(int id, const QString& slug)
{
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"id", id}, {"name", "Pack " + slug}, {"slug", slug}}}})
        .toJson();
}

}  // namespace installwithmetadatatest

using namespace installwithmetadatatest;

class InstallWithMetadataTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    KeyEnvironment m_env;
    // Made with a pointer to m_env and therefore declared after it: members are destroyed in
    // reverse order, so the scope ends while the environment still exists.
    std::unique_ptr<Net::Environment::Scoped> m_scope;
    BuildConfigOverride m_config;
    TestHttpServer m_flame;
    int m_case = 0;

    // Gives a new, existing folder on each call: case1/resourcepacks, then case2/resourcepacks. It
    // raises m_case, so a test that names its source folder by m_case has to call this first. A
    // .index folder inside is not made here.
    QString freshFolder()
    {
        const QString folder = m_tmp.filePath(QStringLiteral("case%1/resourcepacks").arg(++m_case));
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void initTestCase()
    {
        m_scope = std::make_unique<Net::Environment::Scoped>(&m_env);
        QVERIFY(m_flame.listen());
        m_config.setAddress("CURSE_FORGE_API", m_flame.url(QStringLiteral("/v1")).toString());
    }

    // The pack file has to arrive in all four rows; the outcome of the lookup decides just whether
    // a record is written beside it.
    void lookup_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("recordWritten");
        QTest::newRow("found") << "found" << true;
        QTest::newRow("not found") << "404" << false;
        QTest::newRow("cut connection") << "cut" << false;
        QTest::newRow("no project id") << "none" << false;
    }
    void lookup()
    {
        QFETCH(QString, outcome);
        QFETCH(bool, recordWritten);
        const QString folder = freshFolder();
        const QString source = m_tmp.filePath(QStringLiteral("src%1/pack.zip").arg(m_case));
        TestFiles::write(source, "pack");
        if (outcome == "found")
            m_flame.setResponse("/v1/mods/42", Response::ok(project(42, "cool-pack"), "application/json"));
        else if (outcome == "404")
            m_flame.setResponse("/v1/mods/42", Response::withStatus(404));
        else {
            // The "none" row gets this cut answer too, so a record could not come from the server
            // there either.
            Response cut = Response::ok(project(42, "cool-pack"), "application/json");
            cut.cutAfter = 3;
            m_flame.setResponse("/v1/mods/42", cut);
        }
        ResourceFolderModel model(QDir(folder), nullptr, true, false);
        ModPlatform::IndexedVersion version = flameVersion(outcome == "none" ? QVariant() : QVariant(42), "pack.zip");
        // Set up before the install so that an early updateFinished is not missed.
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        model.installResourceWithMetadata(source, version);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + "/pack.zip"), 10000);
        // The signal may already have come while the line above ran the event loop. wait() looks
        // for a new emission, so calling it after the signal was recorded could run into the
        // timeout.
        if (finished.isEmpty())
            QVERIFY(finished.wait(10000));
        QCOMPARE(QFileInfo::exists(folder + "/.index/cool-pack.pw.toml"), recordWritten);
        if (recordWritten)
            QCOMPARE(Packwiz::V1::readModMetadata(QDir(folder + "/.index"), "cool-pack").filename, QStringLiteral("pack.zip"));
    }

    // Gone before the lookup ended: nothing is installed.
    void modelGoneFirst()
    {
        const QString folder = freshFolder();
        const QString source = m_tmp.filePath(QStringLiteral("src%1/pack.zip").arg(m_case));
        TestFiles::write(source, "pack");
        Response slow = Response::ok(project(42, "cool-pack"), "application/json");
        // Holds the reply back so that the model can be destroyed while the lookup is still under
        // way.
        slow.delayMs = 200;
        m_flame.setResponse("/v1/mods/42", slow);
        QSignalSpy served(&m_flame, &TestHttpServer::requestReceived);
        {
            ResourceFolderModel model(QDir(folder), nullptr, true, false);
            ModPlatform::IndexedVersion version = flameVersion(42, "pack.zip");
            model.installResourceWithMetadata(source, version);
            // Once the request has reached the server the lookup has begun; leaving the block now
            // destroys the model with the reply outstanding.
            QVERIFY(served.wait(10000));
        }
        // The job went with the model: its reply can no longer install anything.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFileInfo::exists(folder + "/pack.zip"));
    }

    // With an empty slug the task takes over the name of the record that project 42 already has.
    // With a slug of its own it writes a second record file.
    void updateTask_data()
    {
        QTest::addColumn<QString>("projectSlug");
        QTest::addColumn<QString>("writtenAs");
        QTest::addColumn<bool>("oldFileStays");
        QTest::newRow("takes the earlier slug") << "" << "old-slug" << false;
        QTest::newRow("own slug") << "new-slug" << "new-slug" << true;
    }
    void updateTask()
    {
        QFETCH(QString, projectSlug);
        QFETCH(QString, writtenAs);
        QFETCH(bool, oldFileStays);
        const QDir index(freshFolder() + "/.index");
        Packwiz::V1::Mod old;
        old.slug = "old-slug";
        old.name = "Old";
        old.filename = "old.zip";
        old.provider = ModPlatform::ResourceProvider::CurseForge;
        old.projectId = 42;
        old.fileId = 1;
        QVERIFY(Packwiz::V1::writeModMetadata(index, old));

        ModPlatform::IndexedPack pack;
        pack.projectId = 42;
        pack.provider = ModPlatform::ResourceProvider::CurseForge;
        pack.name = "New";
        pack.slug = projectSlug;
        ModPlatform::IndexedVersion version = flameVersion(42, "new.zip");
        // The last argument comes back as lockUpdate in the written record, which is checked
        // below.
        LocalResourceUpdateTask task(index, pack, version, true);
        QSignalSpy oldResource(&task, &LocalResourceUpdateTask::hasOldResource);
        QSignalSpy succeeded(&task, &Task::succeeded);
        task.start();
        // The signals are counted right after start() with no event loop in between, so the task
        // has to finish within that call.
        QCOMPARE(succeeded.size(), 1);
        QCOMPARE(oldResource.size(), 1);
        QCOMPARE(oldResource.first().at(1).toString(), QStringLiteral("old.zip"));
        const Packwiz::V1::Mod written = Packwiz::V1::readModMetadata(index, writtenAs);
        QCOMPARE(written.filename, QStringLiteral("new.zip"));
        QVERIFY(written.lockUpdate);
        // True in both rows, for different reasons: with the earlier slug the new record sits
        // under the old name, and with "new-slug" the old file is left beside the new one.
        QCOMPARE(QFileInfo::exists(index.filePath("old-slug.pw.toml")), oldFileStays || writtenAs == "old-slug");
    }

    // A pack of the same slug from the other platform keeps the first one's
    // record: the second is written under a name of its own, and updating it
    // later goes to that name again. Both folders keep records beside themselves
    // (shader packs keep them in their own folder).
    void sameSlugFromTheOtherPlatform_data()
    {
        QTest::addColumn<bool>("recordIndex");
        QTest::newRow("listed once") << false;
        QTest::newRow("with a record index") << true;
    }
    void sameSlugFromTheOtherPlatform()
    {
        QFETCH(bool, recordIndex);
        const QDir index(freshFolder());
        Packwiz::V1::Mod first;
        first.slug = "complementary";
        first.name = "Complementary";
        first.filename = "complementary-mr.zip";
        first.provider = ModPlatform::ResourceProvider::Modrinth;
        first.projectId = "HVnmMxH1";
        first.fileId = "v1";
        first.url = QUrl("https://cdn.example/complementary-mr.zip");
        first.hashFormat = "sha512";
        first.hash = "aa";
        QVERIFY(Packwiz::V1::writeModMetadata(index, first));

        // The first pass creates complementary-curseforge; the second brings a new file name and
        // has to update that same record, not add a third.
        for (const char* fileName : { "complementary-cf.zip", "complementary-cf-2.zip" }) {
            ModPlatform::IndexedPack pack;
            pack.projectId = 627557;
            pack.provider = ModPlatform::ResourceProvider::CurseForge;
            pack.name = "Complementary";
            pack.slug = "complementary";
            ModPlatform::IndexedVersion version = flameVersion(627557, fileName);
            LocalResourceUpdateTask task(index, pack, version, false);
            // Made anew on each pass, so the second index is built from a folder that already
            // holds both records.
            if (recordIndex)
                task.setRecordIndex(std::make_shared<Packwiz::V1::RecordIndex>(index));
            QSignalSpy succeeded(&task, &Task::succeeded);
            task.start();
            QCOMPARE(succeeded.size(), 1);
            QCOMPARE(Packwiz::V1::readModMetadata(index, "complementary").filename, QStringLiteral("complementary-mr.zip"));
            QCOMPARE(Packwiz::V1::readModMetadata(index, "complementary-curseforge").filename, QString(fileName));
        }
        // One record for each platform, after two updates of the second.
        QCOMPARE(index.entryList({ "*.pw.toml" }, QDir::Files).size(), 2);
    }

    void updateTaskInvalid()
    {
        ModPlatform::IndexedPack pack;  // no slug, no project id
        ModPlatform::IndexedVersion version;
        LocalResourceUpdateTask task(QDir(freshFolder() + "/.index"), pack, version);
        QSignalSpy failed(&task, &Task::failed);
        // Registered before start() because the message is logged during it. Qt Test fails a test
        // whose announced message does not come, so this also checks that it was logged.
        QTest::ignoreMessage(QtCriticalMsg, "Tried to update an invalid resource!");
        task.start();
        // value(0) gives an empty default when no signal came, so a missing failure shows up as a
        // failed comparison and not as an access past the end.
        QCOMPARE(failed.value(0).value(0).toString(), QStringLiteral("Invalid metadata"));
    }
};

QTEST_MAIN(InstallWithMetadataTest)
#include "InstallWithMetadataTest.moc"

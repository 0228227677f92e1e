#include "ContentFixture.h"
#include "support/FolderModelWait.h"
#include "support/ModListFixture.h"

#include "content/Resource.h"
#include "core/Hashing.h"
#include "platforms/Packwiz.h"
#include "ui/dialogs/ResourceUpdateDialog.h"

#include <QCryptographicHash>
#include <QTest>
#include <QTextDocument>

// The update dialog's summaries, its set-up from the settings, and a whole
// check against the Modrinth stand-in that replaces a mod with its newer file.
class UpdateDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContentFixture> m_fx;

    static QString plain(const QString& html)
    {
        QTextDocument document;
        document.setHtml(html);
        return document.toPlainText();
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<ContentFixture>();
        QVERIFY(m_fx->start());
    }

    void cleanup() { m_fx.reset(); }

    void summariesEscapeOutsideText_data()
    {
        QTest::addColumn<QString>("recover");
        QTest::addColumn<bool>("linked");
        QTest::newRow("web address") << "https://modrinth.example/mod/x" << true;
        QTest::newRow("file address") << "file:///etc/passwd" << false;
        QTest::newRow("script address") << "javascript:alert(1)" << false;
    }

    void summariesEscapeOutsideText()
    {
        QFETCH(QString, recover);
        QFETCH(bool, linked);
        Resource resource(QFileInfo(QDir::current().filePath("<img src=x>.jar")));
        const QString reason = "<b>refused</b>";
        const QString metadata = ResourceUpdateDialog::metadataFailureBody({ { &resource, reason } });
        QVERIFY(!metadata.contains("<img"));
        QVERIFY(!metadata.contains("<b>refused"));
        QVERIFY(plain(metadata).contains("File name: <img src=x>.jar"));
        QVERIFY(plain(metadata).contains("Reason: <b>refused</b>"));
        const QString checks = ResourceUpdateDialog::checkFailureBody({ { &resource, reason, QUrl(recover) } });
        QVERIFY(!checks.contains("<img"));
        QCOMPARE(checks.contains("<a href="), linked);
        QVERIFY(plain(checks).contains(recover));
    }

    void releaseTypesComeFromTheSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QList<int>>("types");
        QTest::newRow("default") << "[]" << QList<int>();
        QTest::newRow("beta and alpha, any case") << R"(["bEtA","ALPHA","Unknown"])" << QList<int>{ 2, 3 };
        QTest::newRow("not an array") << "beta" << QList<int>();
    }

    void releaseTypesComeFromTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QList<int>, types);
        m_fx->game->global->set("ModUpdateReleaseTypes", setting);
        QList<Resource*> none;
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), m_fx->game->instance->loaderModList(), none, true);
        QList<int> got;
        for (auto type : dialog.acceptedReleaseTypes())
            got << int(type);
        QCOMPARE(got, types);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quorvale / Review installation"));
    }

    void nothingToCheckIsNothingToUpdate()
    {
        QList<Resource*> none;
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), m_fx->game->instance->loaderModList(), none, true);
        dialog.runUpdateCheck();
        QVERIFY(!dialog.isAborted());
        QVERIFY(dialog.isNothingToUpdate());
        QVERIFY(dialog.collectUpdateTasks().isEmpty());
        QCOMPARE(m_fx->api.requests().size(), 0);
    }

    void checkForUpdatesAppliesTheNewerVersion()
    {
        auto* mods = m_fx->game->instance->loaderModList();
        QVERIFY(QDir().mkpath(m_fx->game->instance->modsRoot()));
        ModListFixture jars(m_fx->game->instance->modsRoot());
        QVERIFY(jars.add({ "alpha", "Alpha", "1.0", {}, {}, "alpha-1.0.jar" }));
        const QString oldPath = QDir(m_fx->game->instance->modsRoot()).filePath("alpha-1.0.jar");
        const QString oldHash = Hashing::hash(oldPath, Hashing::Algorithm::Sha512);

        Packwiz::V1::Mod record;
        record.slug = "alpha";
        record.name = "Alpha";
        record.filename = "alpha-1.0.jar";
        record.loaders = ModPlatform::Fabric;
        record.mcVersions = { "1.21.11" };
        record.releaseType = ModPlatform::IndexedVersionType::Release;
        record.mode = "url";
        record.url = m_fx->files.url("/alpha-1.0.jar");
        record.hashFormat = "sha512";
        record.hash = oldHash;
        record.provider = ModPlatform::ResourceProvider::Modrinth;
        record.fileId = "V1";
        record.projectId = "AAAA";
        record.versionNumber = "1.0";
        QVERIFY(Packwiz::V1::writeModMetadata(mods->indexDir(), record));

        // The stand-in's files answer "jar <path>"; the newer version names that digest.
        const QByteArray newBytes = "jar /alpha-2.0.jar";
        const QString newHash = QCryptographicHash::hash(newBytes, QCryptographicHash::Sha512).toHex();
        FakeModrinthApi::Project project;
        project.id = "AAAA";
        project.slug = "alpha";
        project.title = "Alpha";
        m_fx->modrinth.projects.append(project);
        const QJsonObject newer{ { "project_id", "AAAA" },
                                 { "id", "V2" },
                                 { "date_published", "2026-01-01T00:00:00Z" },
                                 { "game_versions", QJsonArray{ "1.21.11" } },
                                 { "loaders", QJsonArray{ "fabric" } },
                                 { "name", "Alpha 2.0" },
                                 { "version_number", "2.0" },
                                 { "version_type", "release" },
                                 { "changelog", "Faster <b>and</b> safer" },
                                 { "dependencies", QJsonArray{} },
                                 { "files", QJsonArray{ QJsonObject{ { "url", m_fx->files.url("/alpha-2.0.jar").toString() },
                                                                     { "filename", "alpha-2.0.jar" },
                                                                     { "primary", true },
                                                                     { "hashes", QJsonObject{ { "sha512", newHash } } } } } } };
        QStringList updateRequests;
        m_fx->api.setHandler([&](const TestHttpServer::Request& request) {
            if (request.path == "/v2/version_files/update") {
                updateRequests << QString::fromUtf8(request.body);
                QJsonObject reply;
                if (QJsonDocument::fromJson(request.body).object().value("hashes").toArray().contains(oldHash))
                    reply.insert(oldHash, newer);
                return TestHttpServer::Response::ok(QJsonDocument(reply).toJson());
            }
            return m_fx->modrinth.answer(request);
        });
        QVERIFY(FolderModelWait::settle(*mods));
        QCOMPARE(mods->size(), 1);

        QList<Resource*> candidates{ mods->at(0) };
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), mods, candidates, true);
        dialog.runUpdateCheck();
        QVERIFY(!dialog.isAborted());
        QVERIFY(!dialog.isNothingToUpdate());
        QCOMPARE(updateRequests.size(), 1);
        const auto tasks = dialog.collectUpdateTasks();
        QCOMPARE(tasks.size(), 1);
        tasks.first()->start();
        QVERIFY(FolderModelWait::succeeded(tasks.first()));

        const QString newPath = QDir(m_fx->game->instance->modsRoot()).filePath("alpha-2.0.jar");
        QCOMPARE(TestFiles::read(newPath), newBytes);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(oldPath), 10000);
        const auto stored = Packwiz::V1::readModMetadata(mods->indexDir(), "alpha");
        QCOMPARE(stored.versionNumber, QStringLiteral("2.0"));
        QCOMPARE(stored.filename, QStringLiteral("alpha-2.0.jar"));
        QCOMPARE(stored.hash, newHash);
    }
};

QTEST_MAIN(UpdateDialogTest)
#include "UpdateDialogTest.moc"

#include "InstalledUiServices.h"
#include "ContentFixture.h"
#include "support/FolderModelWait.h"
#include "support/NestedLoop.h"

#include "content/Resource.h"
#include "platforms/Packwiz.h"
#include "ui/dialogs/ResourceUpdateDialog.h"

#include <QSignalSpy>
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
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), m_fx->game->instance->loaderModList(), none, true, { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        QList<int> got;
        for (auto type : dialog.acceptedReleaseTypesForTests())
            got << int(type);
        QCOMPARE(got, types);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quorvale / Review installation"));
    }

    // It opens over the page that asked, not at the screen's corner.
    void opensOverTheWindowThatAsked()
    {
        QWidget page;
        page.setGeometry(100, 150, 600, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QList<Resource*> none;
        ResourceUpdateDialog dialog(&page, m_fx->game->instance.get(), m_fx->game->instance->loaderModList(), none, true, { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(800, 600));
        // Within the window frame's few pixels.
        const QPoint off = dialog.geometry().center() - page.geometry().center();
        QVERIFY2(off.manhattanLength() <= 6, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

    void nothingToCheckIsNothingToUpdate()
    {
        QList<Resource*> none;
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), m_fx->game->instance->loaderModList(), none, true, { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        QSignalSpy checked(&dialog, &ResourceUpdateDialog::updateCheckFinished);
        QVERIFY(!spinsEventLoop([&dialog] { dialog.runUpdateCheck(); }));
        QVERIFY(checked.count() == 1 || checked.wait(60000));
        QVERIFY(!dialog.isAborted());
        QVERIFY(dialog.isNothingToUpdate());
        QVERIFY(dialog.collectUpdateTasks().isEmpty());
        QCOMPARE(m_fx->api.requests().size(), 0);
    }

    void checkForUpdatesAppliesTheNewerVersion()
    {
        auto* mods = m_fx->game->instance->loaderModList();
        const auto alpha = m_fx->addUpdatableMod("alpha", "Alpha", "Faster <b>and</b> safer");
        QVERIFY(FolderModelWait::settle(*mods));
        QCOMPARE(mods->size(), 1);

        QList<Resource*> candidates{ mods->at(0) };
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), mods, candidates, true, { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        QSignalSpy checked(&dialog, &ResourceUpdateDialog::updateCheckFinished);
        QVERIFY(!spinsEventLoop([&dialog] { dialog.runUpdateCheck(); }));
        QVERIFY(checked.count() == 1 || checked.wait(60000));
        QVERIFY(!dialog.isAborted());
        QVERIFY(!dialog.isNothingToUpdate());
        QCOMPARE(m_fx->updateRequests.size(), 1);
        const auto tasks = dialog.collectUpdateTasks();
        QCOMPARE(tasks.size(), 1);
        tasks.first()->start();
        QVERIFY(FolderModelWait::succeeded(tasks.first()));

        QCOMPARE(TestFiles::read(QDir(m_fx->game->instance->modsRoot()).filePath(alpha.newFileName)), alpha.newBytes);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(alpha.oldPath), 10000);
        const auto stored = Packwiz::V1::readModMetadata(mods->indexDir(), "alpha");
        QCOMPARE(stored.versionNumber, QStringLiteral("2.0"));
        QCOMPARE(stored.filename, alpha.newFileName);
        QCOMPARE(stored.hash, alpha.newHash);
    }
};

QTEST_MAIN(UpdateDialogTest)
#include "UpdateDialogTest.moc"

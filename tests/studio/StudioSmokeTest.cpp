/*
 * Opens each tool in the catalogue through runFeature(), once with an instance and once without,
 * and checks that the call returns without a nested event loop and leaves no window behind.
 * Prompts and services are replaced by recording fakes for the whole run, installed once in
 * initTestCase().
 */
#include "studio/FeatureStudio.h"
#include "studio/ToolCatalogue.h"

#include "StudioFixtures.h"
#include "support/InstalledStudioContext.h"
#include "support/NestedLoop.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale;

// Every catalogue id opens its page offscreen, with and without an instance,
// without running an event loop of its own, and every window it opens is
// answered and closed without a crash.
class StudioSmokeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The fakes are declared before the Scoped objects that point to them, so they are destroyed
    // after them.
    studiofixtures::FakePrompts m_prompts;
    studiofixtures::RecordingServices m_services;
    std::unique_ptr<Studio::StudioPrompts::Scoped> m_installedPrompts;
    std::unique_ptr<Studio::StudioServices::Scoped> m_installedServices;

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.filePath("config"));
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        // The data folder is set and created before the services are installed, so no tool meets
        // them half prepared.
        m_services.data = m_home.filePath("data");
        QDir().mkpath(m_services.data);
        m_installedPrompts = std::make_unique<Studio::StudioPrompts::Scoped>(&m_prompts);
        m_installedServices = std::make_unique<Studio::StudioServices::Scoped>(&m_services);
    }

    void everyToolOpensAndCloses_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("withInstance");
        // Rows come from the catalogue itself, so a new tool is covered without a change here. An
        // id of 3 gives two rows, both starting with "03".
        for (const Studio::ToolEntry& entry : Studio::toolCatalogue()) {
            QTest::addRow("%02d %s, instance", entry.id, qPrintable(entry.name)) << entry.id << true;
            QTest::addRow("%02d %s, none", entry.id, qPrintable(entry.name)) << entry.id << false;
        }
    }
    void everyToolOpensAndCloses()
    {
        QFETCH(int, tool);
        QFETCH(bool, withInstance);
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        // Has to exist before the tool runs, since dialogs can open during the call.
        studiofixtures::DialogRecorder recorder;
        QVERIFY(!spinsEventLoop([&] { runFeature(installedStudioContext(), tool, nullptr, withInstance ? fixture.instance.get() : nullptr); }));
        QVERIFY(dialogsClosed());
        // A modal widget left open would block input to the windows of later rows.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(StudioSmokeTest)
#include "StudioSmokeTest.moc"

/*
 * Checks the panel of mod filters: which controls it shows for a given instance and form, how each
 * control changes the filter, and how the version list loads from a local metadata service. Each
 * test creates a panel, finds controls by object name, operates them and reads the filter. The
 * filter is one shared object that the controls update as they change, while currentFilter() also
 * puts the fixed loader and game version back and clears changed(). Where a test reads through a
 * held pointer and where it calls currentFilter() again therefore matters. The version tests must
 * call serveVersions() before creating the panel.
 */
#include "ui/widgets/ModFilterWidget.h"

#include "InstalledUiServices.h"
#include "MetaFixture.h"
#include "game/GameFixtures.h"

#include "ui/widgets/CheckComboBox.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

using Types = std::vector<ModPlatform::IndexedVersionType>;

QStringList versionTexts(const std::vector<Version>& versions)
{
    QStringList texts;
    for (const Version& version : versions)
        texts << version.toString();
    return texts;
}

// Positions in the list are the indexes of the combo box, so indexOf() on the result can be passed
// to setCurrentIndex().
QStringList comboTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The game's releases and one snapshot on the loopback metadata service.
void serveVersions(MetaServiceFixture& meta)
{
    MetaTree tree;
    const QList<std::pair<QString, QString>> versions{
        { "1.20.1", "release" }, { "24w10a", "snapshot" }, { "1.21.11", "release" } };
    int day = 1;
    for (const auto& [id, type] : versions) {
        QJsonObject file = MetaTree::minecraftVersion(false);
        file.insert("version", id);
        file.insert("type", type);
        // The day is padded to two digits, giving 2025-10-01, 02 and 03 in list order, so
        // "1.21.11" is the newest of the three.
        file.insert("releaseTime", QStringLiteral("2025-10-%1T10:00:00Z").arg(day++, 2, 10, QLatin1Char('0')));
        tree.addVersion(file);
    }
    tree.serve(meta.net.server);
}

} // namespace

class ModFilterWidgetTest : public QObject {
    Q_OBJECT

    std::optional<MetaServiceFixture> m_meta;
    QTemporaryDir m_dir;
    // The instance is built on a raw pointer to these settings, so they are declared before it and
    // destroyed after it.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<MinecraftInstance> m_instance;

    template <class T>
    static T* child(ModFilterWidget& panel, const char* name)
    {
        // Searches all levels below the panel and gives null if nothing of type T has the name, so
        // the names used in the tests must match the panel's object names.
        return panel.findChild<T*>(name);
    }

    MinecraftInstance* instance()
    {
        // Built on first use and then kept until cleanup(), so tests without an instance skip the
        // work. Repeated calls in one test return the same object, which lets a test change its
        // settings before handing it to the panel.
        if (!m_instance) {
            m_global = game_fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
            const QString folder = game_fixtures::makeInstanceFolder(m_dir.filePath("instances"), "pack");
            m_instance = game_fixtures::makeInstance(m_global.get(), folder);
        }
        return m_instance.get();
    }

private slots:
    void init()
    {
        m_meta.emplace();
        QVERIFY(m_meta->ok());
    }
    void cleanup()
    {
        // The instance goes before the global settings it was made with. The next test then builds
        // both anew.
        m_instance.reset();
        m_global.reset();
        m_meta.reset();
    }

    void noInstance_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::newRow("plain") << false;
        QTest::newRow("extended") << true;
    }
    void noInstance()
    {
        QFETCH(bool, extended);
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, extended));
        QCOMPARE(panel->objectName(), QString("ModFilterWidget"));
        // The panel is never shown, so isVisible() would be false for every child. isHidden()
        // tells apart the controls the panel has hidden itself, which is why the tests use it.
        QVERIFY(panel->isHidden());
        QVERIFY(child<QCheckBox>(*panel, "hideInstalled")->isHidden());
        QVERIFY(child<QGroupBox>(*panel, "environmentGroup")->isHidden());
        QVERIFY(child<QGroupBox>(*panel, "loaderGroup")->isHidden());
        QVERIFY(child<QGroupBox>(*panel, "minecraftVersionGroup")->isHidden());
        QVERIFY(!child<QGroupBox>(*panel, "releaseGroup")->isHidden());
        QCOMPARE(child<QCheckBox>(*panel, "openSource")->isHidden(), !extended);
        QCOMPARE(child<QGroupBox>(*panel, "disclosureGroup")->isHidden(), !extended);
        const auto filter = panel->currentFilter();
        // Cast to int so that the comparison is between plain numbers. This value and the version
        // below appear without any control having been touched.
        QCOMPARE(int(filter->loaders), 16);
        QCOMPARE(versionTexts(filter->gameVersions), QStringList{ "1.21.11" });
        QVERIFY(!panel->changed());
    }

    void pinAfterEveryChange()
    {
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, instance(), true));
        // Held across the changes below to show that the panel goes on updating this same object.
        const auto filter = panel->currentFilter();
        QSignalSpy changed(panel.get(), &ModFilterWidget::filterChanged);
        child<QCheckBox>(*panel, "quilt")->setChecked(true);
        // Read through the held pointer, the filter has just what the box selected; the fixed
        // value is not back yet.
        QCOMPARE(int(filter->loaders), int(ModPlatform::Quilt));
        QVERIFY(panel->changed());
        QCOMPARE(changed.count(), 1);
        // This call does three things checked here: it returns the same object, sets the loaders
        // back to 16 and clears changed().
        QCOMPARE(panel->currentFilter(), filter);
        QCOMPARE(int(filter->loaders), 16);
        QVERIFY(!panel->changed());
        child<QCheckBox>(*panel, "releaseCb")->setChecked(true);
        // Changing a control other than the loaders must not let the fixed version or loaders slip
        // either.
        QCOMPARE(versionTexts(panel->currentFilter()->gameVersions), QStringList{ "1.21.11" });
        QCOMPARE(int(panel->currentFilter()->loaders), 16);
    }

    void instanceWithoutLoader()
    {
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, instance(), false));
        // The name is passed as the message, so a failure tells which box was checked.
        for (const char* name : { "neoForge", "forge", "fabric", "quilt", "liteLoader", "babric", "btaBabric",
                                  "legacyFabric", "ornithe", "rift" })
            QVERIFY2(!child<QCheckBox>(*panel, name)->isChecked(), name);
        // Shown because there is an instance; noInstance() expects the same box to be hidden.
        QVERIFY(!child<QCheckBox>(*panel, "hideInstalled")->isHidden());
        QCOMPARE(int(panel->currentFilter()->loaders), 16);
    }

    void overrideQuiltAndRift()
    {
        // Both settings have to be in place before the panel is created, since they are expected
        // to decide which boxes start out checked.
        instance()->settings()->set("OverrideModDownloadLoaders", true);
        // A JSON list of loader names. The unknown name must be skipped without disturbing the two
        // around it.
        instance()->settings()->set("ModDownloadLoaders", R"(["quilt", "rift", "nonsense"])");
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, instance(), true));
        for (const char* name : { "neoForge", "forge", "fabric", "liteLoader", "babric", "btaBabric", "legacyFabric",
                                  "ornithe" })
            QVERIFY2(!child<QCheckBox>(*panel, name)->isChecked(), name);
        QVERIFY(child<QCheckBox>(*panel, "quilt")->isChecked());
        QVERIFY(child<QCheckBox>(*panel, "rift")->isChecked());
        // The checked boxes do not reach the result here: currentFilter() still gives the fixed
        // value.
        QCOMPARE(int(panel->currentFilter()->loaders), 16);
    }

    void environmentSteps()
    {
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, instance(), true));
        QVERIFY(!child<QGroupBox>(*panel, "environmentGroup")->isHidden());
        const auto filter = panel->currentFilter();
        QSignalSpy changed(panel.get(), &ModFilterWidget::filterChanged);
        auto* client = child<QCheckBox>(*panel, "clientSide");
        auto* server = child<QCheckBox>(*panel, "serverSide");
        const QList<std::pair<QCheckBox*, bool>> steps{ { client, true }, { server, true }, { client, false },
                                                        { server, false } };
        // Client alone gives 1, both give 1 + 2 = 3, server alone gives 2, and neither gives 0.
        // Each toggle must also emit exactly one signal, hence the count of i + 1.
        const QList<int> expected{ 1, 3, 2, 0 };
        for (int i = 0; i < steps.size(); ++i) {
            steps[i].first->setChecked(steps[i].second);
            QCOMPARE(int(filter->environment), expected[i]);
            QCOMPARE(changed.count(), i + 1);
        }
    }

    void releaseOrder()
    {
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, false));
        const auto filter = panel->currentFilter();
        // Checked in the reverse of the expected order: the list must follow its own fixed order,
        // not the order of the clicks.
        child<QCheckBox>(*panel, "unknownCb")->setChecked(true);
        child<QCheckBox>(*panel, "releaseCb")->setChecked(true);
        QVERIFY(filter->releaseTypes
                == (Types{ ModPlatform::IndexedVersionType::Release, ModPlatform::IndexedVersionType::Unknown }));
    }

    void disclosuresInCodeOrder()
    {
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, true));
        const auto filter = panel->currentFilter();
        // Again clicked out of order: "archived" comes first here and last in the result. The open
        // source box sets a flag of its own and adds nothing to the excluded list.
        child<QCheckBox>(*panel, "archived")->setChecked(true);
        child<QCheckBox>(*panel, "aiContent")->setChecked(true);
        child<QCheckBox>(*panel, "openSource")->setChecked(true);
        QVERIFY(filter->excludedDisclosures
                == (std::vector{ ModPlatform::DisclosureType::AiContent, ModPlatform::DisclosureType::Archived }));
        QVERIFY(filter->openSourceOnly);
    }

    void categories()
    {
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, true));
        const auto filter = panel->currentFilter();
        QSignalSpy changed(panel.get(), &ModFilterWidget::filterChanged);
        panel->setCategories({ { "world-generation", "worldgen" }, { "food & drink", "food" } });
        // The second call must replace the first boxes, giving 2 and not 4. The spy is already
        // listening, and the final count of 3 is used up by the three toggles, so filling the list
        // emits nothing.
        panel->setCategories({ { "world-generation", "worldgen" }, { "food & drink", "food" } });
        const auto boxes = child<QGroupBox>(*panel, "categoryGroup")->findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 2);
        // The dash becomes a space while the text stays in lower case; the capitals come from the
        // font.
        QCOMPARE(boxes[0]->text(), QString("world generation"));
        QCOMPARE(boxes[0]->font().capitalization(), QFont::Capitalize);
        // In the text of a check box a single ampersand marks a shortcut key, so it has to be
        // doubled to be shown.
        QCOMPARE(boxes[1]->text(), QString("food && drink"));
        // On, off and on again must leave the id in the filter once, not twice.
        boxes[0]->setChecked(true);
        boxes[0]->setChecked(false);
        boxes[0]->setChecked(true);
        QCOMPARE(filter->selectedCategoryIds, QStringList{ "worldgen" });
        QCOMPARE(changed.count(), 3);
        QVERIFY(panel->changed());
    }

    // A failed category list leaves the group without boxes and says why, as plain text.
    void categoriesFailed()
    {
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, true));
        // Gives the group a box first, so that the failure has something to remove.
        panel->setCategories({ { "world-generation", "worldgen" } });
        panel->setCategoriesFailed("Connection <b>refused</b>");
        auto* group = child<QGroupBox>(*panel, "categoryGroup");
        QVERIFY(group->findChildren<QCheckBox*>().isEmpty());
        auto* label = group->findChild<QLabel*>("categoriesFailedLabel");
        QVERIFY(label);
        QCOMPARE(label->text(), QString("The categories could not be loaded: Connection <b>refused</b>"));
        // As plain text the tags in the reason are shown as written and not taken as formatting.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // A later good list replaces the sentence.
        panel->setCategories({ { "food", "food" } });
        QVERIFY(!group->findChild<QLabel*>("categoriesFailedLabel"));
        QCOMPARE(group->findChildren<QCheckBox*>().size(), 1);
    }

    void compactIsOneWay()
    {
        // With an instance and the extended form, the environment group, the two boxes and the
        // disclosure group are not hidden to begin with, so the check below can be credited to the
        // compact mode.
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, instance(), true));
        panel->setCompactMode(true);
        // Switching back must not show anything again.
        panel->setCompactMode(false);
        for (const char* name : { "categoryGroup", "environmentGroup", "hideInstalled", "openSource", "releaseGroup",
                                  "disclosureGroup" })
            QVERIFY2(child<QWidget>(*panel, name)->isHidden(), name);
    }

    void showMore_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::newRow("plain") << false;
        QTest::newRow("extended") << true;
    }
    void showMore()
    {
        QFETCH(bool, extended);
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, extended));
        auto* button = child<QPushButton>(*panel, "showMoreButton");
        auto* more = child<QWidget>(*panel, "extendedModLoadersWidget");
        QCOMPARE(button->isHidden(), !extended);
        QVERIFY(more->isHidden());
        if (extended) {
            // The button works once: it reveals the further loaders and hides itself, so there is
            // no way back through it.
            button->click();
            QVERIFY(!more->isHidden());
            QVERIFY(button->isHidden());
        }
    }

    void plainVersionList()
    {
        serveVersions(*m_meta);
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, false));
        auto* version = child<QComboBox>(*panel, "version");
        // Watches the model while the versions arrive and reports broken row signals or indexes as
        // test failures.
        QAbstractItemModelTester tester(version->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(comboTexts(version).first(), QString("All Versions"));
        // The list arriving is not a change of the filter: a page would restart its search.
        QSignalSpy changedByLoad(panel.get(), &ModFilterWidget::filterChanged);
        // "All Versions" and the two releases; the snapshot is left out. The list arrives
        // asynchronously, so this waits for up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(version->count(), 3, 10000);
        QCOMPARE(changedByLoad.count(), 0);
        QCOMPARE(version->currentText(), QString("All Versions"));
        QCOMPARE(comboTexts(version).first(), QString("All Versions"));
        QVERIFY(comboTexts(version).contains("1.20.1"));
        QVERIFY(!comboTexts(version).contains("24w10a"));

        const auto filter = panel->currentFilter();
        QSignalSpy changed(panel.get(), &ModFilterWidget::filterChanged);
        version->setCurrentIndex(comboTexts(version).indexOf("1.20.1"));
        QCOMPARE(versionTexts(filter->gameVersions), QStringList{ "1.20.1" });
        // The first entry means no limit on the version, so the list in the filter becomes empty.
        // Only the later call to currentFilter() brings the fixed "1.21.11" back.
        version->setCurrentIndex(0);
        QVERIFY(filter->gameVersions.empty());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(versionTexts(panel->currentFilter()->gameVersions), QStringList{ "1.21.11" });
    }

    void extendedVersionList()
    {
        serveVersions(*m_meta);
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, true));
        auto* versions = child<CheckComboBox>(*panel, "versions");
        // Just the two releases: unlike the plain list, this one has no "All Versions" entry.
        QTRY_COMPARE_WITH_TIMEOUT(versions->count(), 2, 10000);
        const auto filter = panel->currentFilter();
        versions->setCheckedItems({ "1.20.1" });
        // The version checked before must remain, so the filter ends up with both.
        versions->setCheckedItems({ "1.21.11" });
        QCOMPARE(versionTexts(filter->gameVersions), (QStringList{ "1.20.1", "1.21.11" }));

        // Brings in the snapshot, making 3 entries; unchecking the box takes it out again.
        child<QCheckBox>(*panel, "showAllVersions")->setChecked(true);
        QCOMPARE(versions->count(), 3);
        child<QCheckBox>(*panel, "showAllVersions")->setChecked(false);
        QCOMPARE(versions->count(), 2);
    }

    void failedLoadDisablesTheVersionControls()
    {
        // Nothing served: the list's load fails.
        std::unique_ptr<ModFilterWidget> panel(ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, true));
        auto* versions = child<CheckComboBox>(*panel, "versions");
        QTRY_VERIFY_WITH_TIMEOUT(!versions->isEnabled(), 10000);
        QVERIFY(!child<QCheckBox>(*panel, "showAllVersions")->isEnabled());
        // Only the controls of the extended list are disabled by the failure; the plain combo box
        // stays enabled.
        QVERIFY(child<QComboBox>(*panel, "version")->isEnabled());
    }
};

QTEST_MAIN(ModFilterWidgetTest)
#include "ModFilterWidgetTest.moc"

/*
 * Checks how the columns of the resource list pages are shown, hidden and sized, and where those
 * choices are stored. page() builds an instance, a folder model and a tree and runs the column
 * code on them in the order a page needs; the cases then work the header menu's actions and read
 * back the tree or the settings. Visibility goes to global settings shared by all cases, while
 * widths and the override belong to an instance. What one case stores is therefore seen by later
 * cases with the same kind of model.
 */
#include "content/ModFolderModel.h"
#include "content/ResourceFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "core/Json.h"
#include "core/settings/INISettingsObject.h"
#include "instances/InstanceServices.h"
#include "instances/NullInstance.h"
#include "ui/pages/instance/ResourceFolderColumns.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace resourcefoldercolumnstest {

struct FakeServices : InstanceServices {
    SettingsObject* settings() override { return global; }
    // Borrowed from the test class and null until initTestCase() sets it, which it does before the
    // services are installed.
    SettingsObject* global = nullptr;
};

// Finds the first entry of the menu itself whose text matches exactly, without looking into
// submenus. Null means there is no such entry, and some cases check for just that.
QAction* action(QMenu* menu, const QString& text)
{
    for (QAction* entry : menu->actions())
        if (entry->text() == text)
            return entry;
    return nullptr;
}

}  // namespace resourcefoldercolumnstest

using namespace resourcefoldercolumnstest;

// The member order counts at the end of the run: the scope goes first, then the settings, and the
// temporary folder that holds their file last.
class ResourceFolderColumnsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    std::unique_ptr<INISettingsObject> m_global;
    FakeServices m_services;
    std::unique_ptr<InstanceServices::Scoped> m_scope;
    // Numbers the instance folders, the first being "instance1", so that no two pages share
    // settings on disk.
    int m_count = 0;

    // Destroyed from the bottom up: the tree lets go of the model before the model dies, and the
    // model goes before the instance it was given.
    struct Page {
        std::unique_ptr<NullInstance> instance;
        std::unique_ptr<ResourceFolderModel> model;
        std::unique_ptr<QTreeView> tree;
    };

    template <typename Model>
    Page page()
    {
        const QString root = m_tmp.filePath(QStringLiteral("instance%1").arg(++m_count));
        // The folder is made before the model that is to list it.
        QDir().mkpath(root + "/folder");
        Page p;
        auto settings = std::make_shared<INISettingsObject>(root + "/instance.cfg");
        p.instance = std::make_unique<NullInstance>(m_global.get(), settings, root);
        p.model = std::make_unique<Model>(QDir(root + "/folder"), p.instance.get(), false, false);
        p.tree = std::make_unique<QTreeView>();
        // The model is set before the column calls, because the header has no sections to give
        // modes or widths to until it has one.
        p.tree->setModel(p.model.get());
        ResourceFolderColumns::applyResizeModes(p.model.get(), p.tree.get());
        // Reads the stored visibility, so a page made later starts with what an earlier one saved
        // under the same key.
        ResourceFolderColumns::loadColumns(p.model.get(), p.tree.get(), m_global.get());
        return p;
    }

private slots:
    // Runs once and not before each case, so the global settings build up over the run. Qt Test
    // runs the cases in the order they are declared.
    void initTestCase()
    {
        m_global = std::make_unique<INISettingsObject>(m_tmp.filePath("global.cfg"));
        m_services.global = m_global.get();
        m_scope = std::make_unique<InstanceServices::Scoped>(&m_services);
    }

    void defaultsShowVersionDateProvider()
    {
        Page p = page<ResourceFolderModel>();
        const QStringList names = p.model->columnNames();
        QVERIFY(!p.tree->isColumnHidden(names.indexOf("Version")));
        QVERIFY(!p.tree->isColumnHidden(names.indexOf("Last Modified")));
        QVERIFY(!p.tree->isColumnHidden(names.indexOf("Provider")));
        QVERIFY(p.tree->isColumnHidden(names.indexOf("Size")));
        QVERIFY(p.tree->isColumnHidden(names.indexOf("File Name")));
        // The caller owns the menu that is returned, hence the unique_ptr here and in the other
        // cases.
        std::unique_ptr<QMenu> menu(ResourceFolderColumns::createHeaderContextMenu(p.model.get(), p.tree.get(), m_global.get()));
        // The name column is offered no toggle, so the user cannot hide it.
        QVERIFY(!action(menu.get(), "Name"));
        QVERIFY(!action(menu.get(), "Image"));  // the base model has no images
    }

    void hidingIsSharedUnlessOverridden()
    {
        // Three pages of one kind, each with its own instance: one to make the change, one to
        // follow it and one to opt out.
        Page first = page<ModFolderModel>();
        Page second = page<ModFolderModel>();
        Page own = page<ModFolderModel>();
        const int version = int(first.model->columnNames().indexOf("Version"));
        {
            std::unique_ptr<QMenu> menu(ResourceFolderColumns::createHeaderContextMenu(own.model.get(), own.tree.get(), m_global.get()));
            // The override is set before the column is hidden; set afterwards, this page would
            // already have taken over the shared change.
            action(menu.get(), "Override Columns Visibility")->setChecked(true);
        }
        {
            std::unique_ptr<QMenu> menu(ResourceFolderColumns::createHeaderContextMenu(first.model.get(), first.tree.get(), m_global.get()));
            action(menu.get(), "Version")->setChecked(false);
        }
        // The change reaches the second page although it was open already. The overriding page
        // keeps its column, and the page made later reads the stored choice.
        QVERIFY(first.tree->isColumnHidden(version));
        QVERIFY(second.tree->isColumnHidden(version));
        QVERIFY(!own.tree->isColumnHidden(version));
        Page later = page<ModFolderModel>();
        QVERIFY(later.tree->isColumnHidden(version));
    }

    void imageToggleSignalsOnce()
    {
        Page p = page<ModFolderModel>();
        QVERIFY(p.model->showImages());
        // Rests on images being on at the start: an action that is set to the state it already has
        // reports no change, and the count would be 0.
        QSignalSpy sizeHint(p.model.get(), &ResourceFolderModel::sizeHintChanged);
        std::unique_ptr<QMenu> menu(ResourceFolderColumns::createHeaderContextMenu(p.model.get(), p.tree.get(), m_global.get()));
        action(menu.get(), "Image")->setChecked(false);
        QCOMPARE(sizeHint.size(), 1);
        QVERIFY(!p.model->showImages());
        // Switch images back on for the pages of the later cases.
        action(menu.get(), "Image")->setChecked(true);
    }

    void shaderPageWritesNoImage()
    {
        m_global->getOrRegisterSetting("UI/shaderpacks_Page/ColumnsVisibility", QString());
        // Begins with an empty stored map, so an Image entry found after saving could only have
        // been written by saveColumns().
        m_global->set("UI/shaderpacks_Page/ColumnsVisibility", "{}");
        Page p = page<ShaderPackFolderModel>();
        std::unique_ptr<QMenu> menu(ResourceFolderColumns::createHeaderContextMenu(p.model.get(), p.tree.get(), m_global.get()));
        QVERIFY(!action(menu.get(), "Image"));
        ResourceFolderColumns::saveColumns(p.model.get(), p.tree.get(), m_global.get());
        QVERIFY(!variantMapFromJsonString(m_global->get("UI/shaderpacks_Page/ColumnsVisibility").toString())
                     .contains("Image"));
    }

    void arrayTextHidesEverything()
    {
        m_global->getOrRegisterSetting("UI/texturepacks_Page/ColumnsVisibility", QString());
        m_global->set("UI/resource_Page/ColumnsVisibility", "[1,2]");
        Page p = page<ResourceFolderModel>();
        // The stored text is valid JSON but an array, so it names no column: those from 2 on count
        // as hidden, and images as off. Column 1 stays in view all the same.
        for (int column = 2; column < p.model->columnCount(); ++column)
            QVERIFY(p.tree->isColumnHidden(column));
        QVERIFY(!p.tree->isColumnHidden(1));
        QVERIFY(!p.model->showImages());
    }

    void widthsAreKeptPerInstance()
    {
        Page p = page<ModFolderModel>();
        const int provider = int(p.model->columnNames().indexOf("Provider"));
        // A stretched last section would be given the spare width of the view and could change the
        // sizes that are compared below.
        p.tree->header()->setStretchLastSection(false);
        p.tree->resize(800, 300);
        p.tree->show();
        p.tree->header()->resizeSection(provider, 123);
        QCOMPARE(p.tree->header()->sectionSize(provider), 123);
        ResourceFolderColumns::saveColumns(p.model.get(), p.tree.get(), m_global.get());
        // Read from the instance's own settings and not the global ones. Widths are kept by column
        // name, so they do not depend on the column's position.
        const QVariantMap widths = variantMapFromJsonString(p.instance->settings()->get("UI/mods_Page/ColumnSizes").toString());
        QCOMPARE(widths.value("Provider").toInt(), 123);
    }
};

QTEST_MAIN(ResourceFolderColumnsTest)
#include "ResourceFolderColumnsTest.moc"

/*
 * Builds the copy dialog over two small instances in a temporary folder and checks how its
 * checkboxes enable, tick and clear one another. init() rebuilds settings, services and instance
 * list before each test, and cleanup() releases them. Most tests create the dialog through
 * onKind(), which supplies a filesystem kind by name, so that the link and clone choices do not
 * depend on the machine's disk. Tests change widgets found by object name, then read both the
 * widgets and copyOptions(), as the two have to agree.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/CopyInstanceDialog.h"

#include "buildconfig/BuildConfigOverride.h"
#include "core/settings/INISettingsObject.h"
#include "instances/InstanceList.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace copyinstancedialogtest {

// The pointer does not own the list; m_list does, and init() sets the pointer anew for each test.
struct ListServices : TestServices {
    InstanceList* list = nullptr;
    InstanceList* instanceList() override { return list; }
};

// Stands in for the browser: QDesktopServices calls the slot by its name, so it has to remain a
// slot called "open" that takes a QUrl.
class CopyInstanceDialogUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

FS::FilesystemType kindNamed(const QString& name)
{
    return FS::filesystemTypeByName(name);
}

}  // namespace copyinstancedialogtest

using namespace copyinstancedialogtest;

class CopyInstanceDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The list receives a raw pointer to these settings, so they are declared before it and
    // outlive it.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<InstanceList> m_list;
    ListServices m_services;
    // An optional, so that init() and cleanup() decide when the services are installed and
    // withdrawn, and not the lifetime of the test object.
    std::optional<InstanceServices::Scoped> m_installed;

    // Looked up on each call, because init() replaces the list and an instance kept from an
    // earlier test would be gone.
    BaseInstance* source() const { return m_list->getInstanceById("source"); }
    CopyInstanceDialog::Services copyServices() { return { &m_services, installedUiServices().files }; }

    QCheckBox* box(CopyInstanceDialog& dialog, const char* name) { return dialog.findChild<QCheckBox*>(name); }

    // The function handed over ignores the path it is asked about and answers with the given kind.
    // It captures the name by value, since it outlives this call.
    std::unique_ptr<CopyInstanceDialog> onKind(const QString& kind)
    {
        return std::make_unique<CopyInstanceDialog>(copyServices(), source(), nullptr,
                                                     [kind](const QString&) { return kindNamed(kind); });
    }

private slots:
    // Runs before each test and again for each data row. The temporary folder is shared by them
    // all, so the files are written over those of the run before.
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString root = m_dir.filePath("instances");
        // The folder name serves as the instance's id, while the name and icon key are what
        // startsFromTheSource() expects to find in the dialog.
        QVERIFY(TestFiles::write(root + "/source/instance.cfg", "name=Source Pack\niconKey=flame\n"));
        QVERIFY(TestFiles::write(root + "/source/mmc-pack.json", R"({"components": [], "formatVersion": 1})"));
        QVERIFY(TestFiles::write(root + "/other/instance.cfg", "name=Other\n"));
        QVERIFY(TestFiles::write(root + "/other/mmc-pack.json", R"({"components": [], "formatVersion": 1})"));
        m_global = std::make_unique<INISettingsObject>(m_dir.filePath("global.cfg"));
        m_global->registerSetting("InstanceDir", "instances");
        m_services.global = m_global.get();
        m_installed.emplace(&m_services);
        m_list = std::make_unique<InstanceList>(m_global.get(), QStringList{ root });
        // Keeps the group data inside the temporary folder; the path is set before anything is
        // loaded or grouped.
        m_list->setGroupFilePathForTests(m_dir.filePath("instgroups.json"));
        m_services.list = m_list.get();
        m_list->loadList();
        // The tests use source() without a check of their own, so a failed load has to stop here.
        QVERIFY(source());
        // Gives the group box one real group to offer besides the empty entry.
        m_list->setInstanceGroup("other", "Survival");
    }
    // The list goes first because it holds a pointer to the settings, which go last. Qt Test calls
    // this after a failed test as well.
    void cleanup()
    {
        m_list.reset();
        m_installed.reset();
        m_global.reset();
    }

    void startsFromTheSource()
    {
        auto dialog = onKind("EXT");
        QCOMPARE(dialog->windowTitle(), QString("Copy Instance"));
        QCOMPARE(dialog->findChild<QLineEdit*>("instNameTextBox")->text(), QString("Source Pack"));
        QCOMPARE(dialog->iconKey(), QString("flame"));
        auto* group = dialog->findChild<QComboBox*>("groupBox");
        // The two entries are the empty one and "Survival", the group of the other instance. The
        // source has no group, so the empty entry is current and the placeholder shows.
        QCOMPARE(group->count(), 2);
        QCOMPARE(group->itemText(0), QString());
        QCOMPARE(group->currentIndex(), 0);
        QCOMPARE(group->lineEdit()->placeholderText(), QString("No group"));
        QCOMPARE(dialog->instGroup(), QString());
        // The box's name is passed as the message, so a failure in the loop tells which box it
        // was.
        for (const char* name : { "keepPlaytimeCheckbox", "copyScreenshotsCheckbox", "copySavesCheckbox",
                                  "copyShaderPacksCheckbox", "copyGameOptionsCheckbox", "copyServersCheckbox",
                                  "copyResPacksCheckbox", "copyModsCheckbox", "selectAllCheckbox" })
            QVERIFY2(box(*dialog, name)->isChecked(), name);
        QVERIFY(dialog->copyOptions().allTrue());
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QString("OK"));
        QCOMPARE(buttons->button(QDialogButtonBox::Help)->text(), QString("Help"));
    }

    void sourceInAGroup()
    {
        // Grouped before the dialog is built, because the dialog takes its starting group from the
        // source.
        m_list->setInstanceGroup("source", "Survival");
        auto dialog = onKind("EXT");
        QCOMPARE(dialog->instGroup(), QString("Survival"));
    }

    // BTRFS offers links and clone, FAT neither, and EXT links only. An unknown kind is treated
    // like EXT: links stay available, clone does not.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("linksOffered");
        QTest::addColumn<bool>("cloneOffered");
        QTest::addColumn<QString>("label");
        QTest::newRow("btrfs") << "BTRFS" << true << true << "Reflinks are supported on BTRFS";
        QTest::newRow("fat") << "FAT" << false << false << "Reflinks aren't supported on FAT";
        QTest::newRow("ext") << "EXT" << true << false << "Reflinks aren't supported on EXT";
        // The name looked up and the name shown can differ: "EXT4" comes back in the label as
        // "EXT2/3/4".
        QTest::newRow("ext4 by name") << "EXT4" << true << false << "Reflinks aren't supported on EXT2/3/4";
        QTest::newRow("unknown") << "UNKNOWN" << true << false << "Reflinks aren't supported on UNKNOWN";
    }
    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, linksOffered);
        auto dialog = onKind(kind);
        QCOMPARE(box(*dialog, "symbolicLinksCheckbox")->isEnabled(), linksOffered);
        QCOMPARE(box(*dialog, "hardLinksCheckbox")->isEnabled(), linksOffered);
        QVERIFY(!box(*dialog, "symbolicLinksCheckbox")->isChecked());
        QVERIFY(!box(*dialog, "hardLinksCheckbox")->isChecked());
        // These two boxes refine a link choice, so they are disabled for every kind until a link
        // box is ticked.
        QVERIFY(!box(*dialog, "recursiveLinkCheckbox")->isEnabled());
        QVERIFY(!box(*dialog, "dontLinkSavesCheckbox")->isEnabled());
        // QTEST fetches the named column itself, so cloneOffered and label need no QFETCH above.
        QTEST(box(*dialog, "useCloneCheckbox")->isEnabled(), "cloneOffered");
        QVERIFY(!box(*dialog, "useCloneCheckbox")->isChecked());
        QTEST(dialog->findChild<QLabel*>("cloneSupportedLabel")->text(), "label");
    }

    void realVolumeOfTheTestFolder()
    {
        // No kind function is passed, so the dialog has to examine the real volume. The expected
        // values come from the same FS functions, which lets the test hold on whatever disk it
        // runs.
        CopyInstanceDialog dialog(copyServices(), source());
        const FS::FilesystemType kind = FS::statFS(source()->instanceRoot()).fsType;
        const QString name = FS::filesystemTypeName(kind);
        // Only the end of the label is compared, since the wording before it depends on whether
        // this volume supports reflinks.
        QVERIFY(dialog.findChild<QLabel*>("cloneSupportedLabel")->text().endsWith(" " + name));
        QCOMPARE(box(dialog, "useCloneCheckbox")->isEnabled(), FS::canCloneOnFS(kind));
    }

    void hardLinksCascade()
    {
        auto dialog = onKind("EXT");
        box(*dialog, "hardLinksCheckbox")->setChecked(true);
        QVERIFY(dialog->copyOptions().useHardLinks());
        // Directories cannot normally be hard linked, so files have to be linked one by one. Hard
        // links therefore tick the recursive box and lock it.
        QVERIFY(box(*dialog, "recursiveLinkCheckbox")->isChecked());
        QVERIFY(!box(*dialog, "recursiveLinkCheckbox")->isEnabled());
        QVERIFY(dialog->copyOptions().linkRecursively());
        QVERIFY(box(*dialog, "dontLinkSavesCheckbox")->isEnabled());
        QVERIFY(!box(*dialog, "symbolicLinksCheckbox")->isEnabled());
        QVERIFY(!box(*dialog, "useCloneCheckbox")->isEnabled());

        // Ticked first so that there is something to clear. Dropping hard links has to untick the
        // dependent boxes as well as disable them, or copyOptions() would still report their
        // choices.
        box(*dialog, "dontLinkSavesCheckbox")->setChecked(true);
        box(*dialog, "hardLinksCheckbox")->setChecked(false);
        QVERIFY(!box(*dialog, "recursiveLinkCheckbox")->isEnabled());
        QVERIFY(!box(*dialog, "recursiveLinkCheckbox")->isChecked());
        QVERIFY(!box(*dialog, "dontLinkSavesCheckbox")->isEnabled());
        QVERIFY(!box(*dialog, "dontLinkSavesCheckbox")->isChecked());
        QVERIFY(!dialog->copyOptions().linkRecursively());
        QVERIFY(!dialog->copyOptions().dontLinkSaves());
        QVERIFY(box(*dialog, "symbolicLinksCheckbox")->isEnabled());
    }

    void symbolicLinksLeaveRecursiveFree()
    {
        auto dialog = onKind("BTRFS");
        box(*dialog, "symbolicLinksCheckbox")->setChecked(true);
        QVERIFY(dialog->copyOptions().linkFiles());
        // A symbolic link can point to a whole directory, so linking recursively remains the
        // user's choice here.
        QVERIFY(box(*dialog, "recursiveLinkCheckbox")->isEnabled());
        QVERIFY(!box(*dialog, "hardLinksCheckbox")->isEnabled());
        QVERIFY(!box(*dialog, "useCloneCheckbox")->isEnabled());
    }

    // Needs BTRFS, the kind in the table above that offers links and clone together; with another
    // kind some of these boxes would be disabled from the start.
    void cloneExcludesLinks()
    {
        auto dialog = onKind("BTRFS");
        box(*dialog, "useCloneCheckbox")->setChecked(true);
        QVERIFY(dialog->copyOptions().useClone());
        QVERIFY(!box(*dialog, "symbolicLinksCheckbox")->isEnabled());
        QVERIFY(!box(*dialog, "hardLinksCheckbox")->isEnabled());
        box(*dialog, "useCloneCheckbox")->setChecked(false);
        QVERIFY(!dialog->copyOptions().useClone());
        QVERIFY(box(*dialog, "symbolicLinksCheckbox")->isEnabled());
        QVERIFY(box(*dialog, "hardLinksCheckbox")->isEnabled());
    }

    void copySavesUnticksDontLinkSaves()
    {
        auto dialog = onKind("EXT");
        box(*dialog, "symbolicLinksCheckbox")->setChecked(true);
        box(*dialog, "dontLinkSavesCheckbox")->setChecked(true);
        QVERIFY(dialog->copyOptions().dontLinkSaves());
        // The choice not to link saves depends on saves being copied, so unticking the copy clears
        // it in the widget and in the options.
        box(*dialog, "copySavesCheckbox")->setChecked(false);
        QVERIFY(!box(*dialog, "dontLinkSavesCheckbox")->isChecked());
        QVERIFY(!dialog->copyOptions().dontLinkSaves());
        QVERIFY(!dialog->copyOptions().copySaves());
        // Ticking the copy again does not bring the cleared choice back; the user has to make it
        // anew.
        box(*dialog, "copySavesCheckbox")->setChecked(true);
        QVERIFY(!box(*dialog, "dontLinkSavesCheckbox")->isChecked());
    }

    void selectAllCascades()
    {
        auto dialog = onKind("EXT");
        const char* copyBoxes[] = { "keepPlaytimeCheckbox",    "copyScreenshotsCheckbox", "copySavesCheckbox",
                                    "copyShaderPacksCheckbox", "copyGameOptionsCheckbox", "copyServersCheckbox",
                                    "copyResPacksCheckbox",    "copyModsCheckbox" };
        // One box unticked takes the tick from Select All, but that must not cascade back: the
        // saves box keeps its tick.
        box(*dialog, "copyModsCheckbox")->setChecked(false);
        QVERIFY(!box(*dialog, "selectAllCheckbox")->isChecked());
        QVERIFY(box(*dialog, "copySavesCheckbox")->isChecked());
        QVERIFY(!dialog->copyOptions().copyMods());
        // This was the only box missing, so Select All ticks itself again.
        box(*dialog, "copyModsCheckbox")->setChecked(true);
        QVERIFY(box(*dialog, "selectAllCheckbox")->isChecked());

        // Changed directly, Select All does cascade and clears all eight boxes, then sets them
        // again further down.
        box(*dialog, "selectAllCheckbox")->setChecked(false);
        for (const char* name : copyBoxes)
            QVERIFY2(!box(*dialog, name)->isChecked(), name);
        QVERIFY(!dialog->copyOptions().copySaves());
        QVERIFY(!dialog->copyOptions().keepPlaytime());
        box(*dialog, "selectAllCheckbox")->setChecked(true);
        QVERIFY(dialog->copyOptions().allTrue());
    }

    // The name is trimmed before it is judged and returned: "  Copy  " gives "Copy" with OK on,
    // while three spaces give an empty name with OK off.
    void blankName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << "   " << false << "";
        QTest::newRow("padded") << "  Copy  " << true << "Copy";
        QTest::newRow("empty") << "" << false << "";
    }
    void blankName()
    {
        QFETCH(QString, typed);
        auto dialog = onKind("EXT");
        // setText() emits textChanged but not textEdited, so OK has to follow the former. The
        // field starts as "Source Pack", which makes even the empty row a real change.
        dialog->findChild<QLineEdit*>("instNameTextBox")->setText(typed);
        QTEST(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->isEnabled(),
              "okEnabled");
        QTEST(dialog->instName(), "name");
    }

    void typedGroup()
    {
        auto dialog = onKind("EXT");
        auto* group = dialog->findChild<QComboBox*>("groupBox");
        // Edits the text without adding an entry to the list, so instGroup() has to report what
        // was typed and not the selected item.
        group->lineEdit()->setText("Brand New");
        QCOMPARE(dialog->instGroup(), QString("Brand New"));
    }

    void helpAddress()
    {
        BuildConfigOverride config;
        // The %1 marks where the page name goes; the dialog is expected to fill in
        // "instance-copy".
        config.set(&Config::helpPageUrl, "https://help.example.invalid/%1");
        CopyInstanceDialogUrlRecorder recorder;
        // Requests for https addresses now go to the recorder, so the click opens no browser.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        auto dialog = onKind("EXT");
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Help)->click();
        // The handler is global and the recorder is a local object, so it is removed before the
        // comparison, which may leave the function early.
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(recorder.opened, QList<QUrl>{ QUrl("https://help.example.invalid/instance-copy") });
    }
};

// The moc file included below covers both Q_OBJECT classes defined here, the recorder and the
// test.
QTEST_MAIN(CopyInstanceDialogTest)
#include "CopyInstanceDialogTest.moc"

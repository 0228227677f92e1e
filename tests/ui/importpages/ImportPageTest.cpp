/*
 * Checks what the import page makes of a path or link: which creation task it leaves in the new
 * instance dialog, if any, and what it tells the user. Typically a case gives the dialog a task
 * called Old, enters an input and takes the task out again; getting null then shows that the page
 * also removed Old. CurseForge links are looked up on a loopback server, with DialogAnswers
 * watching the windows that open meanwhile. init() installs services, page makers and file chooser
 * as scopes, and cleanup() ends them in the opposite order.
 */
#include "InstalledUiServices.h"
#include "ui/pages/modplatform/import/ImportPage.h"

#include "FakeFileChooser.h"
#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "TestEnv.h"
#include "TestHttpServer.h"
#include "buildconfig/BuildConfigOverride.h"
#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceImportTask.h"
#include "support/NewInstanceSettings.h"
#include "support/TestServices.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/PageContainer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace importpagetest {

using Response = TestHttpServer::Response;

// A page that does nothing, for the dialog to show while the import page is hidden, as
// pageNotShownDoesNothing() needs.
class ImportPageOtherPage : public QWidget, public BasePage {
public:
    QString id() const override { return "vanilla"; }
    QString displayName() const override { return "Custom"; }
    QIcon icon() const override { return {}; }
};

// The real import page beside a plain one, as the dialog lists them.
struct Makers : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override
    {
        return { { "vanilla", [](NewInstanceDialog*) -> BasePage* { return new ImportPageOtherPage; } },
                 { "import", [](NewInstanceDialog* d) -> BasePage* { return new ImportPage({ .files = installedUiServices().files }, d); } } };
    }
};

QByteArray zipBytes()
{
    // An empty ZIP archive: just its end record.
    QByteArray bytes("PK\x05\x06", 4);
    // The rest of the record holds the entry counts, sizes, offset and comment length, which are
    // zero for an archive without entries: 4 + 18 = 22 bytes in all.
    bytes.append(QByteArray(18, '\0'));
    return bytes;
}

}  // namespace importpagetest

using namespace importpagetest;

// The import page inside the real new instance dialog, with files in a
// temporary folder and a fake CurseForge API on loopback.
class ImportPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    TestServices m_services;
    Makers m_makers;
    // One chooser serves the cases in turn, so init() empties both the files it will return and
    // what it has recorded. browse() counts on finding a single title.
    FakeFileChooser m_chooser;
    std::optional<InstanceServices::Scoped> m_installed;
    std::optional<NewInstancePageMakers::Scoped> m_makersInstalled;
    std::optional<FileChooser::Scoped> m_chooserInstalled;
    std::unique_ptr<NetFixture> m_net;
    std::unique_ptr<BuildConfigOverride> m_config;

    // The folder lives as long as the test object and not for one case, so files written for one
    // row are still there in the next. Names that stand for something absent, such as missing.zip,
    // must not be written by any case.
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Creates the parent folders first and replaces a file that is already there. If the file
    // cannot be opened, QVERIFY leaves this helper but not the case that called it.
    void write(const QString& relative, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The search goes over the dialog's children, so it finds the page even while another one is
    // shown.
    static ImportPage* page(NewInstanceDialog& dialog) { return dialog.findChild<ImportPage*>(); }
    static QLineEdit* field(NewInstanceDialog& dialog) { return dialog.findChild<QLineEdit*>("modpackEdit"); }

    // The dialog with the import page shown, holding a task of another pack.
    static void openWithOldTask(NewInstanceDialog& dialog)
    {
        // The page comes first, because switching to it evaluates its field and would replace a
        // task set earlier. The old task makes a missing one meaningful: if the page did nothing,
        // the case would get Old back.
        dialog.selectPage("import");
        dialog.setCreationTask("Old", new InstanceImportTask(QUrl("https://old.example/old.zip"), false));
    }

    // The path matches addonId=11 and fileId=22 in the links of the cases. The given object is
    // wrapped in "data", where the lookup expects the file.
    void serveCurseForge(const QJsonObject& data)
    {
        m_net->server.setResponse("/v1/mods/11/files/22",
                                  Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson()));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = std::make_unique<INISettingsObject>(path("global.cfg"));
        registerNewInstanceSettings(*m_global, path("instances"));
        m_icons = std::make_unique<IconList>(QStringList{}, path("icons"));
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        m_installed.emplace(&m_services);
        m_makersInstalled.emplace(&m_makers);
        m_chooser.files.clear();
        m_chooser.titles.clear();
        m_chooser.filters.clear();
        m_chooserInstalled.emplace(&m_chooser);
        m_net = std::make_unique<NetFixture>();
        QVERIFY(m_net->listening());
        // Without retries a failed lookup reports its error at once, and the request counts are
        // those of the page itself.
        m_net->env.retryLimit = 0;
        m_config = std::make_unique<BuildConfigOverride>();
        // The base ends in /v1, so a lookup of file 22 in project 11 arrives as
        // /v1/mods/11/files/22.
        m_config->setAddress("CURSE_FORGE_API", m_net->server.url("/v1").toString());
    }

    void cleanup()
    {
        m_config.reset();
        m_net.reset();
        m_chooserInstalled.reset();
        m_makersInstalled.reset();
        // m_services still points to the icon list and the settings, so it is uninstalled before
        // the two are destroyed.
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
    }

    void pageFacts()
    {
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        ImportPage* import = page(dialog);
        QVERIFY(import);
        QCOMPARE(import->id(), "import");
        QCOMPARE(import->displayName(), "Import");
        QCOMPARE(import->helpPage(), "Zip-import");
        // The widgets are found by object name and their texts are spelled out, so a change to the
        // page's form has to be repeated here.
        QCOMPARE(field(dialog)->placeholderText(), "http://");
        QCOMPARE(dialog.findChild<QPushButton*>("modpackBtn")->text(), "Browse");
        QCOMPARE(dialog.findChild<QLabel*>("modpackLabel")->text(), "Local file or link to a direct download:");
        QCOMPARE(dialog.findChild<QLabel*>("label_4")->text(), "- Technic modpacks (ZIP)");
    }

    void inputs_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("name");  // empty: no task
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("relative path naming nothing") << "nothing/here.zip" << "" << "";
        QTest::newRow("folder") << "@/folder" << "" << "";
        // The file holds plain text, yet a task is made: at this stage the content of an mrpack
        // does not count. The name loses its last suffix only, so Two.v2.zip in the next row gives
        // Two.v2.
        QTest::newRow("mrpack") << "@/Pack One.mrpack" << "Pack One" << "file:@/Pack One.mrpack";
        QTest::newRow("zip") << "@/Two.v2.zip" << "Two.v2" << "file:@/Two.v2.zip";
        QTest::newRow("text file") << "@/notes.txt" << "" << "";
        QTest::newRow("missing zip") << "@/missing.zip" << "" << "";
        QTest::newRow("typed file address") << "file://@/Two.v2.zip" << "Two.v2" << "file:@/Two.v2.zip";
        QTest::newRow("direct link") << "https://dl.example/packs/Three.zip" << "Three"
                                     << "https://dl.example/packs/Three.zip";
        // With the query client=y the link is not taken as it stands: the query is dropped and
        // /file is put behind the path. The name follows the new last part and becomes "file", not
        // Three.
        QTest::newRow("download page link") << "https://dl.example/packs/Three.zip?client=y" << "file"
                                            << "https://dl.example/packs/Three.zip/file";
        // One id is not enough for a lookup. No task is made, and inputs() checks that the server
        // received no request.
        QTest::newRow("curseforge without fileId") << "curseforge://install?addonId=11" << "" << "";
    }

    void inputs()
    {
        QFETCH(QString, input);
        QFETCH(QString, name);
        QFETCH(QString, address);
        const QString root = QDir(m_dir.path()).absolutePath();
        input.replace("@", root);
        address.replace("@", root);
        QDir().mkpath(path("folder"));
        write("Pack One.mrpack", "not even a zip");
        write("Two.v2.zip", zipBytes());
        write("notes.txt", "text");

        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        openWithOldTask(dialog);
        // Given before the address, because setUrl() builds the task with the extra info known by
        // then.
        page(dialog)->setExtraInfo({ { "source", "test" } });
        page(dialog)->setUrl(input);

        // The task belongs to the caller once it is taken, so it is held in a unique_ptr from here
        // on.
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        QVERIFY(m_net->server.requests().isEmpty());
        if (name.isEmpty()) {
            QVERIFY(!task);
            return;
        }
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        QCOMPARE(import->packName(), name);
        QCOMPARE(import->archiveUrl(), QUrl(address));
        QCOMPARE(import->packInfo(), (QMap<QString, QString>{ { "source", "test" } }));
        QCOMPARE(dialog.iconKey(), "default");
    }

    // A local path that cannot be imported (a folder dropped on the grid, a
    // plain file) leaves CREATE INSTANCE off and says why under the field.
    void unimportablePathsSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");  // empty: none shown
        // The message starts with the last part of the path, not with the whole path that was
        // entered.
        QTest::newRow("folder") << "folder" << "folder is a folder. Choose a pack archive (ZIP or mrpack) to import.";
        QTest::newRow("plain file") << "passwd"
                                    << "passwd is not a pack archive (ZIP or mrpack), so it cannot be imported.";
        QTest::newRow("zip") << "Two.v2.zip" << "";
    }
    void unimportablePathsSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        QDir().mkpath(path("folder"));
        write("passwd", "root:x:0:0:root:/root:/bin/sh\n");
        write("Two.v2.zip", zipBytes());
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        openWithOldTask(dialog);
        page(dialog)->setUrl(path(name));
        auto* label = dialog.findChild<QLabel*>("quorvaleImportProblem");
        QVERIFY(label);
        QCOMPARE(label->text(), problem);
        // The dialog is not shown in this case, so isVisible() would be false in either event.
        // isVisibleTo() tells whether the label would appear if the dialog did.
        QCOMPARE(label->isVisibleTo(&dialog), !problem.isEmpty());
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        // Reason and task exclude each other: with a reason shown even the old task is gone,
        // without one there is a task.
        QCOMPARE(bool(task), problem.isEmpty());
        // A later valid path clears the reason.
        page(dialog)->setUrl(path("Two.v2.zip"));
        QVERIFY(label->text().isEmpty());
    }

    void curseForgeLinks_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("name");  // empty: no task
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("error");
        // The display name is taken over as it stands, markup included.
        QTest::newRow("resolved") << QJsonObject{ { "fileName", "pack-1.zip" }, { "displayName", "Pack <b>1</b>" },
                                                  { "downloadUrl", "https://edge.example/pack-1.zip" } }
                                  << "Pack <b>1</b>" << "https://edge.example/pack-1.zip" << "";
        // Without a display name the pack is named after the download address and not after
        // fileName: pack.v1.zip gives pack.v1, where pack-1.zip would have given pack-1.
        QTest::newRow("no display name") << QJsonObject{ { "fileName", "pack-1.zip" },
                                                         { "downloadUrl", "https://edge.example/p/pack.v1.zip" } }
                                         << "pack.v1" << "https://edge.example/p/pack.v1.zip" << "";
        // The lookup itself succeeds here; the jar it leads to is refused afterwards.
        QTest::newRow("jar") << QJsonObject{ { "fileName", "mod.jar" }, { "downloadUrl", "https://edge.example/mod.jar" } }
                             << "" << "" << "This url isn't a valid modpack !";
        QTest::newRow("empty download") << QJsonObject{ { "fileName", "<i>p</i>.zip" }, { "downloadUrl", "" } } << ""
                                        << "" << "The modpack <i>p</i>.zip is blocked for third-parties! Please download it manually.";
        // A file: address sent by the server is not followed. The user gets the same message as
        // for a blocked download.
        QTest::newRow("local download")
            << QJsonObject{ { "fileName", "p.zip" }, { "downloadUrl", "file:///etc/p.zip" } } << "" << ""
            << "The modpack p.zip is blocked for third-parties! Please download it manually.";
    }

    void curseForgeLinks()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, error);
        serveCurseForge(data);

        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        openWithOldTask(dialog);
        page(dialog)->setExtraInfo({ { "source", "test" } });
        // Declared before answers, whose handler writes to it by reference, so that it outlives
        // the handler.
        bool abortOffered = false;
        DialogAnswers answers;
        answers.answers["Error"] = QMessageBox::Ok;
        // Looks at the buttons while the window is open and keeps the result in the flag, since
        // the window has closed by the time it is checked.
        answers.next<ProgressDialog>([&abortOffered](ProgressDialog* progress) {
            for (QPushButton* button : progress->findChildren<QPushButton*>())
                abortOffered = abortOffered || (button->isVisible() && button->isEnabled() && button->text() == "Abort");
        });
        // setUrl() has to return without running an event loop of its own; the lookups go on
        // afterwards. The link names addonId twice, and the first value counts: the request goes
        // to /mods/11 and pack_id becomes 11, not 99.
        QVERIFY(!spinsEventLoop([&] { page(dialog)->setUrl("curseforge://install?addonId=11&fileId=22&addonId=99"); }));

        // Once for the text change, once more at the end of setUrl; each
        // lookup's window closes when it ends.
        QTRY_COMPARE(m_net->server.requestCount("/v1/mods/11/files/22"), 2);
        QTRY_VERIFY(answers.allClosed());
        QVERIFY(abortOffered);
        QStringList errors;
        for (const SeenDialog& box : answers.boxes()) {
            errors << box.text;
            // The texts contain names sent by the server, such as <i>p</i>.zip. In plain text
            // format the tags appear as characters instead of being rendered.
            QCOMPARE(box.format, Qt::PlainText);
        }
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        if (name.isEmpty()) {
            QVERIFY(!task);
            QVERIFY(!errors.isEmpty());
            // Two lookups run for one setUrl(), so the error may come up twice; the first box is
            // compared.
            QCOMPARE(errors.first(), error);
            return;
        }
        QVERIFY(errors.isEmpty());
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        QCOMPARE(import->packName(), name);
        QCOMPARE(import->archiveUrl(), QUrl(address));
        // The source entry given above is no longer there: for a CurseForge link the two ids
        // replace the extra info.
        QCOMPARE(import->packInfo(), (QMap<QString, QString>{ { "pack_id", "11" }, { "pack_version_id", "22" } }));
    }

    void curseForgeLookupFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The first row fails by its status although the body is valid JSON, the second by a body
        // that cannot be parsed although the status is 200.
        QTest::newRow("server error") << QByteArray("{}") << 500;
        QTest::newRow("unreadable") << QByteArray("{ nope") << 200;
    }

    void curseForgeLookupFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        m_net->server.setResponse("/v1/mods/11/files/22", Response::withStatus(status, body));
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        openWithOldTask(dialog);
        DialogAnswers answers;
        answers.answers["Error"] = QMessageBox::Ok;
        page(dialog)->setUrl("curseforge://install?addonId=11&fileId=22");
        QTRY_VERIFY(!answers.boxes().isEmpty());
        QCOMPARE(answers.boxes().first().title, QString("Error"));
        QTRY_VERIFY(answers.allClosed());
        // The former task must be gone as well; a failed lookup does not bring it back.
        QVERIFY(!dialog.takeCreationTask());
    }

    void abortingTheLookupHandsNothing()
    {
        Response stalled;
        // The server holds back its answer, so the lookup is still running when Abort is pressed.
        stalled.stall = true;
        m_net->server.setResponse("/v1/mods/11/files/22", stalled);
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        openWithOldTask(dialog);
        page(dialog)->setExtraInfo({});
        DialogAnswers answers;
        // The click is put off by 50 ms, so it comes after this handler has returned. With the
        // button as context object it is dropped if the button is destroyed before that.
        answers.next<ProgressDialog>([](ProgressDialog* progress) {
            for (QPushButton* button : progress->findChildren<QPushButton*>())
                if (button->isVisible() && button->text() == "Abort")
                    QTimer::singleShot(50, button, &QPushButton::click);
        });
        // The text goes straight into the field, because setUrl() starts two lookups. next()
        // handles one window, and a second lookup would hang on the stalled server with nobody to
        // abort it.
        field(dialog)->setText("curseforge://install?addonId=11&fileId=22");
        // Nothing is pending once the handler has been used, so the check for closed windows below
        // speaks of a window that had really opened.
        QTRY_COMPARE(answers.pending(), 0);
        QTRY_VERIFY(answers.allClosed());
        QVERIFY(!dialog.takeCreationTask());
    }

    void pageNotShownDoesNothing()
    {
        write("Two.zip", zipBytes());
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.selectPage("vanilla");
        dialog.setCreationTask("Old", new InstanceImportTask(QUrl("https://old.example/old.zip"), false));
        // While hidden, the page takes the path into its field but leaves the dialog's task alone.
        page(dialog)->setUrl(path("Two.zip"));
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        QVERIFY(task);
        QCOMPARE(task->packName(), "Old");

        // Switching to the page evaluates the field again.
        dialog.setCreationTask("Old", new InstanceImportTask(QUrl("https://old.example/old.zip"), false));
        dialog.selectPage("import");
        // Two comes from the path entered while the page was hidden. Had the switch not evaluated
        // the field, the task would still be the Old one that was put back above.
        task.reset(dialog.takeCreationTask());
        QVERIFY(task);
        QCOMPARE(task->packName(), "Two");
    }

    void laterInputReplacesTheTask()
    {
        write("Two.zip", zipBytes());
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.selectPage("import");
        // Typing changes the text one character at a time. The complete path names an existing
        // archive and gives a task; the x then makes it Two.zipx, which names no file, so that
        // task has to go again.
        QTest::keyClicks(field(dialog), path("Two.zip"));
        QTest::keyClicks(field(dialog), "x");
        QVERIFY(!dialog.takeCreationTask());
    }

    void browse_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("name");
        QTest::newRow("chosen") << QStringList{ "@/Four.mrpack" } << "Four";
        QTest::newRow("cancelled") << QStringList{} << "";
    }

    void browse()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QString, name);
        write("Four.mrpack", "x");
        // The loop variable is a reference, so the list itself receives the real paths before it
        // goes to the chooser and is compared with the field below.
        for (QString& each : chosen)
            each.replace("@", m_dir.path());
        m_chooser.files = chosen;
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.selectPage("import");
        QTest::mouseClick(dialog.findChild<QPushButton*>("modpackBtn"), Qt::LeftButton);
        QTRY_COMPARE(m_chooser.titles.size(), 1);
        QCOMPARE(m_chooser.titles.first(), "Choose modpack");
        // Only the two ends of the filter are compared, so further suffixes in between do not
        // matter.
        QVERIFY(m_chooser.filters.first().endsWith(";;Modrinth pack (*.mrpack)"));
        QVERIFY(m_chooser.filters.first().startsWith("Supported files (*.zip"));
        // Lets the choice reach the field and the page through the event loop. A cancelled choice
        // gets the same time, so its empty field is not just read too early.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        if (name.isEmpty()) {
            QVERIFY(field(dialog)->text().isEmpty());
            QVERIFY(!task);
            return;
        }
        QCOMPARE(field(dialog)->text(), chosen.first());
        QVERIFY(task);
        QCOMPARE(task->packName(), name);
    }
};

// Creates main() with the application object that the widgets need; the moc output of the class
// declared above follows it.
QTEST_MAIN(ImportPageTest)
#include "ImportPageTest.moc"

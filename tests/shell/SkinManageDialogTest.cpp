/*
 * Drives SkinManageDialog through its own widgets, against a local fake of the account and skin
 * services and a temporary skins folder. init gives a test its settings, fake server and signed-in
 * account; the test then puts pictures in the folder, opens the dialog and clicks, types or
 * accepts. Because the dialog works without blocking, a test waits for the progress windows to go,
 * for the finished signal or for a box before it looks. The result is read from the files left in
 * the folder, the message boxes and the requests the fake has counted.
 */
#include "shell/SkinManageDialog.h"

#include "core/TrashPortal.h"
#include "core/settings/INISettingsObject.h"
#include "auth/AuthFlow.h"
#include "game/controller/LaunchServices.h"
#include "support/AuthTestEnvironment.h"
#include "support/FakeAuthServices.h"
#include "support/HeldTrashPortal.h"
#include "support/InstalledUiServices.h"
#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"
#include "support/RecordingJobFailurePrompt.h"
#include "ui/AccessibleComboBox.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Endpoint = FakeAuthServices::Endpoint;
using Outcome = FakeAuthServices::Outcome;
// Lets an Outcome travel in a QVariant, which addColumn and QFETCH need in failedUploadSaysWhy.
// The macro specialises a Qt template, so it has to stay at global scope, outside the namespace
// below.
Q_DECLARE_METATYPE(FakeAuthServices::Outcome)

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace skinmanagedialogtest {

// Encodes a one-coloured picture in memory. The same bytes serve as a file on disk and as an
// answer of the fake, so a test can compare a saved file with what was served byte for byte.
QByteArray png(QSize size, QColor color)
{
    // ARGB32 keeps an alpha channel in the PNG.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Launch services cut down to the settings: there is no account list, and the settings pointer is
// borrowed from the test's m_settings, so it must be set before a dialog is opened.
struct SkinManageDialogServices : LaunchServices {
    SettingsObject* settings = nullptr;
    AccountList* accounts() override { return nullptr; }
    SettingsObject* globalSettings() override { return settings; }
};

// Refuses whatever it is handed, which forces a deletion onto the path taken when the trash can't
// be used.
struct SkinManageDialogFailingTrash : TrashPortal {
    std::expected<quint32, QString> trashFile(int) override { return std::unexpected(QStringLiteral("no trash here")); }
};

// "title|text" of each message box so far (the progress windows, which
// open by the same seam, have no text).
QStringList boxTexts(const DialogAnswers& answers)
{
    // Boxes come in the order they were seen and stay in the list, so a later check in the same
    // test still finds the earlier ones, as in "Delete error|Can not delete skin that is in use."
    // followed by "Confirm Deletion|...".
    QStringList texts;
    for (const SeenDialog& box : answers.seen)
        if (!box.text.isEmpty())
            texts << box.title + "|" + box.text;
    return texts;
}

// Until the dialog's downloads and uploads have ended and what follows them
// has run: each progress window goes only after its continuation ran.
bool jobsEnded(QDialog& dialog)
{
    // Events are handled while waiting, up to 60 seconds; false means a progress window was still
    // there at the end. With no progress window at all it returns true at once, so it also suits
    // input that is refused before a job starts. Call it after the click, or it ends before
    // anything has begun.
    return QTest::qWaitFor([&dialog] { return dialog.findChildren<ProgressDialog*>().isEmpty(); }, 60000);
}

// The dialog's services as the test has installed them.
SkinManageDialog::Services dialogServices()
{
    // Collected anew at each call, so a dialog gets what is installed at that moment, including
    // what init has set up.
    const UiServices ui = installedUiServices();
    return { .instances = ui.instances, .files = ui.files, .net = ui.net, .auth = ui.auth, .launch = ui.launch };
}

}  // namespace skinmanagedialogtest

using namespace skinmanagedialogtest;

// The members are rebuilt by init for each test and each data row, so a changed picture, a
// scripted failure or a request count on the fake doesn't carry over to the next row.
class SkinManageDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lent to m_services as a raw pointer, and kept in a file inside the temporary folder.
    std::unique_ptr<INISettingsObject> m_settings;
    SkinManageDialogServices m_services;
    // Keeps m_services installed as the launch services for as long as it lives; m_services is a
    // member so that its address stays good for that time.
    std::unique_ptr<LaunchServices::Scoped> m_scoped;
    std::unique_ptr<FakeAuthServices> m_fake;
    // A member for the same reason: m_envScoped is given its address.
    AuthTestEnvironment m_env;
    std::unique_ptr<AuthEnvironment::Scoped> m_envScoped;
    MinecraftAccountPtr m_account;

    // The SkinsDir setting is registered with this path, so a file put here is one the dialog
    // lists.
    QString skins() const { return m_dir->filePath("skins"); }
    // Call it before the dialog is constructed, as the tests do. The default size is one the
    // dialog accepts, while 128 by 128 is listed but refused as a skin. An existing file of that
    // name is overwritten.
    void addSkin(const QString& name, QSize size = { 64, 64 })
    {
        // QFile doesn't create missing folders, and the temporary folder starts out empty.
        QDir().mkpath(skins());
        QFile file(skins() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png(size, QColor(10, 120, 200)));
    }
    // A signed-in account with the fake's token, wearing a cape.
    void signIn()
    {
        // A second call replaces the account, which upload uses to sign in again after the cape
        // was taken off.
        m_account = MinecraftAccount::createBlankMSA();
        auto flow = m_account->login(true);
        // Shrinks the flow's second to one millisecond, so its timed waits don't slow the tests
        // down.
        flow->timing().secondMs = 1;
        // The spy is attached before start, so the end of the flow can't be missed.
        QSignalSpy finished(flow.get(), &Task::finished);
        flow->start();
        QVERIFY(finished.wait(10000));
        QVERIFY2(flow->wasSuccessful(), qPrintable(flow->failReason()));
    }

private slots:
    // The order matters. The folder comes first because the settings file and the skins path lie
    // in it; the fake listens before the build configuration is pointed at it and before its
    // client id goes into the environment; signing in comes last, as it needs all of that and the
    // fake's pictures.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<INISettingsObject>(m_dir->filePath("global.cfg"));
        m_settings->registerSetting("SkinsDir", skins());
        m_services.settings = m_settings.get();
        m_scoped = std::make_unique<LaunchServices::Scoped>(&m_services);
        m_fake = std::make_unique<FakeAuthServices>();
        QVERIFY(m_fake->listen());
        m_fake->pointBuildConfigHere();
        m_env.clientId = m_fake->clientId;
        m_envScoped = std::make_unique<AuthEnvironment::Scoped>(&m_env);
        m_fake->capePng = png({ 64, 32 }, QColor(200, 20, 200));
        m_fake->skinPng = png({ 64, 64 }, QColor(20, 20, 200));
        signIn();
    }
    // The account goes first, while the environment it signed in under is still installed. The two
    // scoped installations are undone before the fake is destroyed, and the temporary folder is
    // deleted with its contents at the end.
    void cleanup()
    {
        m_account.reset();
        m_envScoped.reset();
        m_scoped.reset();
        m_fake.reset();
        m_dir.reset();
    }

    // The one skin in the folder has no address matching the skin the account wears, so nothing is
    // selected; deleteInUseAndTrashFailing shows the opposite case.
    void opensWithoutSelection()
    {
        addSkin("a.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        QCOMPARE(dialog.windowTitle(), QString("Skin Upload"));
        QVERIFY(dialog.selectedSkinName().isEmpty());
        QVERIFY(dialog.findChild<QRadioButton*>("steveBtn")->isChecked());
        // The fake account wears "cape-1", which came with its image.
        auto* capes = dialog.findChild<QComboBox*>("capeCombo");
        // Row 0 takes the cape off and row 1 is the account's one cape. Other tests rely on these
        // row numbers.
        QCOMPARE(capes->count(), 2);
        QCOMPARE(capes->itemText(0), QString("No Cape"));
        QCOMPARE(capes->itemText(1), QString("Migrator"));
        QVERIFY(!capes->itemIcon(1).isNull());
        QVERIFY(QFileInfo::exists(skins() + "/capes/cape-1.png"));
        // In this set-up the dialog has no OpenGL view and shows the flat picture in a label
        // instead, which is why the other tests look at flatPreview.
        QVERIFY(!dialog.skinView());
        QVERIFY(dialog.findChild<QLabel*>("flatPreview"));
    }

    // The cape's picture fits the room its label has, at the window's
    // default size and at its smallest: it never pushes the layout.
    void capePictureFitsItsRoom()
    {
        addSkin("a.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        // Row 1 is the row with a picture; "No Cape" would leave nothing to measure.
        dialog.findChild<QComboBox*>("capeCombo")->setCurrentIndex(1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* picture = dialog.findChild<QLabel*>("capeImage");
        // A wide window: a third of its height was more than the label had.
        for (const QSize size : { dialog.size(), QSize(1600, 700), dialog.minimumSizeHint() }) {
            dialog.resize(size);
            // A resize only posts the layout request. Delivering it here gives the label its new
            // geometry before the picture is measured against it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QTRY_VERIFY(!picture->pixmap().isNull());
            // On a scaled screen the pixmap holds more pixels than the room it takes up, so the
            // size is compared in the same logical units as contentsRect.
            const QSize drawn = picture->pixmap().deviceIndependentSize().toSize();
            QVERIFY2(picture->contentsRect().width() >= drawn.width() && picture->contentsRect().height() >= drawn.height(),
                     qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(drawn.width()).arg(drawn.height())
                                    .arg(picture->contentsRect().width()).arg(picture->contentsRect().height())));
        }
    }

    // Screen readers hear what the cape list is for, whichever cape is shown
    // (the application serves named lists through its accessibility factory).
    void capeListIsNamedCape()
    {
        // Installed before the list is first queried, because Qt keeps the interface it once made
        // for an object and would go on using one from the default factory.
        QAccessible::installFactory(accessibleComboBoxFactory);
        addSkin("a.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        dialog.show();
        auto* capes = dialog.findChild<QComboBox*>("capeCombo");
        for (int row : { 0, 1 }) {
            capes->setCurrentIndex(row);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(capes);
            QVERIFY(accessible);
            // The name stays "Cape" in both rows while the value follows the shown row, so the
            // choice isn't read out in place of the label.
            QCOMPARE(accessible->text(QAccessible::Name), QString("Cape"));
            QCOMPARE(accessible->text(QAccessible::Value), capes->itemText(row));
        }
    }

    // A picture of a wrong size can still be selected, so that it can be renamed or deleted, but
    // getSelectedSkin gives null for it and the preview is emptied. Choosing a good skin
    // afterwards must bring both back.
    void invalidSkinTakesOnlyTheName()
    {
        addSkin("big.png", { 128, 128 });
        addSkin("good.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        auto* view = dialog.findChild<QListView*>("listView");
        auto* flat = dialog.findChild<QLabel*>("flatPreview");
        // The row is looked up by name, so the test doesn't depend on how the list is sorted.
        view->setCurrentIndex(view->model()->index(dialog.skinList().getSkinIndex("big"), 0));
        QCOMPARE(dialog.selectedSkinName(), QString("big"));
        QVERIFY(!dialog.getSelectedSkin());
        QVERIFY(flat->pixmap().isNull());
        view->setCurrentIndex(view->model()->index(dialog.skinList().getSkinIndex("good"), 0));
        QVERIFY(dialog.getSelectedSkin());
        QVERIFY(!flat->pixmap().isNull());
    }

    void elytraCanvas()
    {
        QImage cape(64, 32, QImage::Format_ARGB32);
        cape.fill(Qt::red);
        // The front of a cape is 10 by 16 texture pixels, and eight times that is 80 by 128.
        QCOMPARE(SkinManageDialog::capePreview(cape, false).size(), QSize(80, 128));
        // 25 by 34 scaled into 84 by 128.
        QCOMPARE(SkinManageDialog::capePreview(cape, true).size(), QSize(84, 114));
    }

    // What is typed becomes a file name, so the rows cover names that are missing, lack a suffix
    // or would lead out of the skins folder, besides a download that fails and a picture that is
    // no skin.
    void addressImport_data()
    {
        QTest::addColumn<QString>("path");        // on the fake, or a full text when it has no "/"
        QTest::addColumn<QString>("saved");       // file expected in the skins folder, empty for none
        QTest::addColumn<QString>("message");     // start of the box text, empty for none
        QTest::addColumn<bool>("bigImage");       // the served image is 128 by 128
        QTest::newRow("skin") << "/textures/skin.png" << "skin.png" << "" << false;
        // A name without a suffix is completed to "skin.png".
        QTest::newRow("no suffix") << "/textures/skin" << "skin.png" << "" << false;
        // Without a leading slash the text is typed as it stands instead of being turned into an
        // address on the fake.
        QTest::newRow("parent reference") << "../x.png" << "" << "URL is not a valid skin|Unable to download the skin: '../x.png'." << false;
        // Decoded, the last part reads "x/../skin". What follows the final separator is kept, so
        // the file lands in the skins folder as "skin.png".
        QTest::newRow("encoded separator: last component") << "/textures/x%2F..%2Fskin" << "skin.png" << "" << false;
        // Decodes to "..", which can't be a file name, so the address is refused.
        QTest::newRow("dot dot") << "/textures/%2E%2E" << "" << "Invalid url|Invalid url" << false;
        QTest::newRow("no name") << "/textures/" << "" << "Invalid url|Invalid url" << false;
        // The expected text stops at the opening quote, because the address after it holds the
        // fake's address, which is known only at run time.
        QTest::newRow("download fails") << "/textures/nothing.png" << "" << "URL is not a valid skin|Unable to download the skin: '" << false;
        // This download itself succeeds; the picture is refused afterwards for its size, and no
        // file may stay behind.
        QTest::newRow("not a skin") << "/textures/skin.png" << "" << "URL is not a valid skin|Skin images must be" << true;
    }
    void addressImport()
    {
        QFETCH(QString, path);
        QFETCH(QString, saved);
        QFETCH(QString, message);
        QFETCH(bool, bigImage);
        if (bigImage)
            m_fake->skinPng = png({ 128, 128 }, Qt::red);
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        // The fake supplies host and port for paths, which can't be written into the data table.
        const QString text = path.startsWith('/') ? m_fake->server().url(path.toLatin1()).toString() : path;
        dialog.findChild<QLineEdit*>("urlLine")->setText(text);
        // The download runs in a progress window the click does not wait for.
        QVERIFY(!spinsEventLoop([&dialog] { dialog.findChild<QPushButton*>("urlBtn")->click(); }));
        QVERIFY(jobsEnded(dialog));
        const QStringList files = QDir(skins()).entryList({ "*" }, QDir::Files);
        if (saved.isEmpty()) {
            // Only pictures count here: other files in the folder are no sign of a saved skin.
            QVERIFY2(files.filter(".png").isEmpty(), qPrintable(files.join(",")));
        } else {
            QVERIFY2(files.contains(saved), qPrintable(files.join(",")));
            // A successful import empties the address field.
            QVERIFY(dialog.findChild<QLineEdit*>("urlLine")->text().isEmpty());
        }
        // Whatever the outcome, no partly written file may remain under a .part name.
        QVERIFY(files.filter(".part").isEmpty());
        // Nobody answers the boxes here, so an error box is still open as a child of the dialog
        // and can be read directly.
        const auto boxes = dialog.findChildren<QMessageBox*>();
        if (message.isEmpty()) {
            QVERIFY(boxes.isEmpty());
        } else {
            QCOMPARE(boxes.size(), 1);
            QVERIFY2((boxes[0]->windowTitle() + "|" + boxes[0]->text()).startsWith(message),
                     qPrintable(boxes[0]->windowTitle() + "|" + boxes[0]->text()));
        }
    }

    // A failed download over an existing file is a failure, and the file stays as it was.
    void failedDownloadKeepsTheFile()
    {
        addSkin("skin.png");
        // The function is called on the spot, so the file is closed again before the dialog gets
        // to it.
        const QByteArray before = [&] { QFile f(skins() + "/skin.png"); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // Scripted outcomes are used up by the next requests to that endpoint, here the one
        // download.
        m_fake->script(Endpoint::Textures, { Outcome::NotFound });
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        dialog.findChild<QLineEdit*>("urlLine")->setText(m_fake->server().url("/textures/skin.png").toString());
        dialog.findChild<QPushButton*>("urlBtn")->click();
        QVERIFY(jobsEnded(dialog));
        const auto boxes = dialog.findChildren<QMessageBox*>();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0]->text().startsWith("Unable to download the skin: "));
        QFile after(skins() + "/skin.png");
        QVERIFY(after.open(QIODevice::ReadOnly));
        // Comparing the bytes also catches a file that was emptied or replaced by the error page,
        // which a test for its existence would miss.
        QCOMPARE(after.readAll(), before);
    }

    // A good download of a name already there takes its place whole.
    void downloadReplacesTheSkinOfTheSameName()
    {
        // The old picture is 64 by 32 and the served one 64 by 64, so the bytes can't be equal
        // unless the file was really replaced.
        addSkin("skin.png", { 64, 32 });
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        dialog.findChild<QLineEdit*>("urlLine")->setText(m_fake->server().url("/textures/skin.png").toString());
        dialog.findChild<QPushButton*>("urlBtn")->click();
        QVERIFY(jobsEnded(dialog));
        QVERIFY(dialog.findChildren<QMessageBox*>().isEmpty());
        QFile after(skins() + "/skin.png");
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), m_fake->skinPng);
        // Hidden files are listed too, so a temporary file with a leading dot would show up as an
        // extra entry.
        QCOMPARE(QDir(skins()).entryList({ "*" }, QDir::Files | QDir::Hidden), QStringList{ "skin.png" });
    }

    // A dialog closed while its download is held up stops the download and
    // nothing of it runs afterwards (no box, no file).
    void closedDuringDownload()
    {
        // The request arrives at the fake but gets no answer, which keeps the download running
        // until the dialog is destroyed.
        m_fake->script(Endpoint::Textures, { Outcome::Stall });
        DialogAnswers answers;
        auto dialog = std::make_unique<SkinManageDialog>(dialogServices(), nullptr, m_account);
        dialog->findChild<QLineEdit*>("urlLine")->setText(m_fake->server().url("/textures/skin.png").toString());
        // The count is taken first, because earlier requests for pictures may already be in it.
        const int before = m_fake->count(Endpoint::Textures);
        dialog->findChild<QPushButton*>("urlBtn")->click();
        // Waiting for the request to arrive makes sure the dialog is closed in the middle of the
        // transfer and not before it began.
        QTRY_COMPARE(m_fake->count(Endpoint::Textures), before + 1);
        QCOMPARE(dialog->findChildren<ProgressDialog*>().size(), 1);
        // The job is stopped as the dialog goes; its end has nobody to tell.
        dialog.reset();
        // Delivers what was still queued, so a continuation that outlived the dialog would run
        // here and leave its box or file to be found below.
        QCoreApplication::sendPostedEvents();
        QVERIFY(boxTexts(answers).isEmpty());
        const QStringList files = QDir(skins()).entryList({ "*.png" }, QDir::Files);
        QVERIFY2(files.isEmpty(), qPrintable(files.join(",")));
    }

    // The reason is the end of the box text. The two names that are not valid must fail before any
    // request, unlike the unknown player, whose lookup is sent and fails.
    void nameImport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QString>("reason");
        QTest::newRow("slim player") << "Alex" << true << "";
        QTest::newRow("missing player") << "Nobody" << false << "failed to get user UUID";
        QTest::newRow("separator") << "a/b" << false << "the name is not valid";
        QTest::newRow("dot dot") << ".." << false << "the name is not valid";
    }
    void nameImport()
    {
        QFETCH(QString, name);
        QFETCH(bool, imported);
        QFETCH(QString, reason);
        // The fake knows just this player: an id, which turns up in the skin's address, a picture
        // and the mark for slim arms.
        m_fake->players.insert("Alex", { "0123abcd", png({ 64, 64 }, QColor(250, 200, 150)), true, {} });
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        dialog.findChild<QLineEdit*>("urlLine")->setText(name);
        // Three requests, each after the one before it, none waited for.
        QVERIFY(!spinsEventLoop([&dialog] { dialog.findChild<QPushButton*>("userBtn")->click(); }));
        QVERIFY(jobsEnded(dialog));
        if (imported) {
            // The skin is filed under the player's name, not under the "skin.png" its address ends
            // in.
            SkinModel* skin = dialog.skinList().skin(name);
            QVERIFY(skin);
            QCOMPARE(skin->model(), SkinModel::Model::SLIM);
            QVERIFY(skin->url.endsWith("/player/0123abcd/skin.png"));
            QVERIFY(dialog.findChildren<QMessageBox*>().isEmpty());
        } else {
            const auto boxes = dialog.findChildren<QMessageBox*>();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0]->windowTitle(), QString("Username not found"));
            QCOMPARE(boxes[0]->text(), QString("Unable to find the skin for '%1'\n because: %2.").arg(name, reason));
            QVERIFY(QDir(skins()).entryList({ "*.png" }, QDir::Files).isEmpty());
        }
        // Such a name must not reach the service at all, so the fake has counted no lookup.
        if (reason == "the name is not valid")
            QCOMPARE(m_fake->count(Endpoint::NameLookup), 0);
    }

    void deleteInUseAndTrashFailing()
    {
        addSkin("worn.png");
        addSkin("other.png");
        {
            // The first dialog gives "worn" the address of the skin the account wears and is then
            // destroyed. The second one reads the folder anew and opens with that skin selected,
            // so the address has been stored in between.
            SkinManageDialog first(dialogServices(), nullptr, m_account);
            first.skinList().skin("worn")->url = m_account->accountData()->minecraftProfile.skin.url;
        }
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        QCOMPARE(dialog.selectedSkinName(), QString("worn"));
        DialogAnswers answers;
        // Yes is prepared from the start, yet the first deletion must not get as far as asking:
        // the exact list below holds the refusal and nothing else.
        answers.answers["Confirm Deletion"] = QMessageBox::Yes;
        QTest::keyClick(dialog.findChild<QListView*>("listView"), Qt::Key_Delete);
        QTRY_COMPARE(boxTexts(answers), QStringList{ "Delete error|Can not delete skin that is in use." });
        QVERIFY(QFileInfo::exists(skins() + "/worn.png"));

        auto* view = dialog.findChild<QListView*>("listView");
        view->setCurrentIndex(view->model()->index(dialog.skinList().getSkinIndex("other"), 0));
        // Declared before the scope object, so it is destroyed after it and the installed portal
        // never points at a dead object.
        SkinManageDialogFailingTrash trash;
        TrashPortal::Scoped scoped(&trash);
        QTest::keyClick(view, Qt::Key_Delete);
        // Two in all, since the refusal from the first deletion is still in the list.
        QTRY_COMPARE(boxTexts(answers).size(), 2);
        QVERIFY(boxTexts(answers)[1].startsWith("Confirm Deletion|"));
        // The trash has refused the file, so it's removed directly after the confirmation. File
        // and list entry go asynchronously, hence the repeated tries.
        QTRY_VERIFY(!QFileInfo::exists(skins() + "/other.png"));
        QTRY_COMPARE(dialog.skinList().getSkinIndex("other"), -1);
    }

    // The trash may be a portal slow to answer: the dialog does not wait for it.
    void deleteWaitsOnNoTrash()
    {
        addSkin("worn.png");
        addSkin("other.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        auto* view = dialog.findChild<QListView*>("listView");
        view->setCurrentIndex(view->model()->index(dialog.skinList().getSkinIndex("other"), 0));
        // The portal holds its answer until release is called. If the dialog blocked on it, the
        // test could not get to that call and the portal would report being held too long.
        HeldTrashPortal portal(2000);
        DialogAnswers answers;
        answers.answers["Confirm Deletion"] = QMessageBox::Yes;
        QTest::keyClick(view, Qt::Key_Delete);
        QTRY_COMPARE(portal.calls(), 1);
        QVERIFY(!portal.heldTooLong());
        // The skin stays listed while the trash has not answered, so a refusal would still find it
        // there.
        QVERIFY(dialog.skinList().getSkinIndex("other") >= 0);
        portal.release();
        QTRY_COMPARE(dialog.skinList().getSkinIndex("other"), -1);
        QVERIFY(!QFileInfo::exists(skins() + "/other.png"));
        QVERIFY(!portal.heldTooLong());
    }

    // A cape request goes out just when the chosen row differs from what is worn. Worn with row 1
    // sends none, worn with row 0 sends DELETE, and not worn with row 1 sends PUT.
    void upload_data()
    {
        QTest::addColumn<bool>("capeWorn");
        QTest::addColumn<int>("capeRow");
        QTest::addColumn<QByteArray>("capeMethod");  // empty: no cape change
        QTest::newRow("keeps the worn cape") << true << 1 << QByteArray();
        QTest::newRow("no cape") << true << 0 << QByteArray("DELETE");
        QTest::newRow("puts the cape on") << false << 1 << QByteArray("PUT");
    }
    void upload()
    {
        QFETCH(bool, capeWorn);
        QFETCH(int, capeRow);
        QFETCH(QByteArray, capeMethod);
        if (!capeWorn) {
            // init has already signed in with the cape on, so the account must be fetched again to
            // learn that none is worn.
            m_fake->activeCapeId.clear();
            signIn();
        }
        addSkin("mine.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        auto* view = dialog.findChild<QListView*>("listView");
        view->setCurrentIndex(view->model()->index(0, 0));
        // This button stands for the slim model and must arrive as "SLIM" in the first part of the
        // upload.
        dialog.findChild<QRadioButton*>("alexBtn")->setChecked(true);
        dialog.findChild<QComboBox*>("capeCombo")->setCurrentIndex(capeRow);
        QSignalSpy finished(&dialog, &QDialog::finished);
        // accept starts the upload and returns without running an event loop; the dialog is still
        // open on the next line and finishes when the requests have ended.
        QVERIFY(!spinsEventLoop([&dialog] { dialog.accept(); }));
        QVERIFY(finished.isEmpty());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toInt(), int(QDialog::Accepted));
        const auto parts = m_fake->lastSkinParts();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].data, QByteArray("SLIM"));
        const auto capes = m_fake->requestsTo(Endpoint::CapeChange);
        QCOMPARE(capes.size(), capeMethod.isEmpty() ? 0 : 1);
        if (!capeMethod.isEmpty())
            QCOMPARE(capes[0].method, capeMethod);
        // Looks at the fake's final state as well as the request, so a PUT that named another cape
        // would fail here.
        QCOMPARE(m_fake->activeCapeId, QString(capeRow == 1 ? "cape-1" : ""));
    }

    // A failed upload said only "Failed to upload skin!".
    void failedUploadSaysWhy_data()
    {
        // The first text comes from the body of the service's answer, the second from Qt's own
        // wording for a refused request, so both sources of a reason are covered.
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("why");
        QTest::newRow("the service's answer") << Outcome::Rejected << "The image is not a valid skin";
        QTest::newRow("refused sign-in") << Outcome::Unauthorized << "Host requires authentication";
    }
    void failedUploadSaysWhy()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, why);
        addSkin("mine.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        auto* view = dialog.findChild<QListView*>("listView");
        view->setCurrentIndex(view->model()->index(0, 0));
        m_fake->script(Endpoint::SkinUpload, { outcome });
        DialogAnswers answers;
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.accept();
        // The dialog closes once its box was answered.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.value(0).value(0).toInt(), int(QDialog::Rejected));
        // The whole list is compared, so a second box about the same failure would fail the test
        // too.
        QCOMPARE(boxTexts(answers), QStringList{ "Skin Upload|Failed to upload skin!\n\n" + why });
    }

    // An upload the service fails is sent once, without the download
    // layer's retry question: the dialog says why at once.
    void failedUploadIsSentOnce()
    {
        // Stands in for the question whether to retry and records being asked. The scope object
        // puts it in place for this test.
        RecordingJobFailurePrompt prompt;
        Net::JobFailurePrompt::Scoped installed(&prompt);
        addSkin("mine.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        auto* view = dialog.findChild<QListView*>("listView");
        view->setCurrentIndex(view->model()->index(0, 0));
        // Three failures are lined up though one request is expected: a repeated upload would fail
        // as well and show in the count, instead of succeeding and hiding the first failure.
        m_fake->script(Endpoint::SkinUpload, { Outcome::ServerError, Outcome::ServerError, Outcome::ServerError });
        DialogAnswers answers;
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.accept();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.value(0).value(0).toInt(), int(QDialog::Rejected));
        QCOMPARE(m_fake->count(Endpoint::SkinUpload), 1);
        QVERIFY(prompt.reports.isEmpty());
        // value(0) gives an empty text when there was no box, so the check below fails with a
        // message instead of reading past the end.
        const QString box = boxTexts(answers).value(0);
        QVERIFY2(box.startsWith("Skin Upload|Failed to upload skin!\n\n") && box.endsWith("Service Unavailable"), qPrintable(box));
    }

    // A rename of the selected skin keeps it selected, so OK uploads it.
    void renameThenOk()
    {
        addSkin("old.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        auto* view = dialog.findChild<QListView*>("listView");
        view->setCurrentIndex(view->model()->index(0, 0));
        // Renames through the model with the edit role, the way an item view commits an edit made
        // in place.
        QVERIFY(dialog.skinList().setData(dialog.skinList().index(0), "new", Qt::EditRole));
        QCOMPARE(dialog.selectedSkinName(), QString("new"));
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.accept();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.value(0).value(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(m_fake->count(Endpoint::SkinUpload), 1);
    }

    // Needs no selected skin: the button sends one reset request, uploads nothing and closes the
    // dialog as accepted.
    void reset()
    {
        addSkin("mine.png");
        SkinManageDialog dialog(dialogServices(), nullptr, m_account);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.findChild<QPushButton*>("resetBtn")->click();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.value(0).value(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(m_fake->count(Endpoint::SkinReset), 1);
        QCOMPARE(m_fake->count(Endpoint::SkinUpload), 0);
    }
};

// Supplies main with an application object. The moc file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SkinManageDialogTest)
#include "SkinManageDialogTest.moc"

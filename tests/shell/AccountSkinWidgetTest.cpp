/*
 * Exercises skin import, skin lookup, the preview widget and the account skin dialog against real
 * files in a temporary folder. Small skins are painted in memory, encoded to bytes, written under
 * "chosen" and handed to the import or preview calls; the outcome is read back from the stored
 * file or from the pixels of the widget's model. One fake services object is installed for the
 * whole run, and its data folder lies inside the temporary folder. That folder is emptied after
 * each test and each data row, so no cached or imported skin reaches the next one.
 */
#include "shell/AccountSkinDialog.h"
#include "shell/AccountSkinWidget.h"
#include "shell/SkinModel.h"
#include "shell/SkinOpenGLWindow.h"

#include "buildconfig/BuildConfig.h"
#include "auth/MinecraftAccount.h"
#include "support/FakeShellServices.h"
#include "ui/FileChooser.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QUrl>

namespace {

// Paints just the two 8×8 squares these tests look at: the face front at x 8–15 and the hat front
// at x 40–47, both at y 8–15. Nothing is drawn below y 15, so the same code serves heights 32, 48,
// 64 and 128; a size under 48×16 would put pixels out of range.
QImage skinImage(int width, int height, QColor face = Qt::red, QColor hat = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A QImage built from a size has uninitialised pixels, so without this fill the area outside
    // the two squares would be random.
    image.fill(Qt::transparent);
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixelColor(x, y, face);
    for (int y = 8; y < 16; ++y)
        for (int x = 40; x < 48; ++x)
            image.setPixelColor(x, y, hat);
    return image;
}

// The format has to be named because a buffer has no file suffix from which Qt could pick one.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Fills in only the profile id and name, with no sign-in. An empty id gives the Microsoft account
// without a profile that the dialog tests need.
MinecraftAccountPtr msaAccount(const QString& profileId)
{
    auto account = MinecraftAccount::createBlankMSA();
    account->accountData()->minecraftProfile.id = profileId;
    account->accountData()->minecraftProfile.name = "Steve";
    return account;
}

}  // namespace

// Stands in for the browser. QDesktopServices calls its handler by slot name on a QObject, so the
// slot must stay named "open" and take a QUrl.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class AccountSkinWidgetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeShellServices m_services;
    // Declared after m_services, whose address it holds, so that it is destroyed first.
    std::unique_ptr<Quorvale::ShellServices::Scoped> m_installed;

    // Writes the bytes as a file the user might have picked and returns its path. The folder is
    // apart from the services' data folder, so a chosen file can't be mistaken for a stored one.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath("chosen/" + name);
        TestFiles::write(path, bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        // The tests read the fallback label and expect no glView, which holds only where OpenGL is
        // absent. With OpenGL the whole run stops here.
        QVERIFY(!SkinOpenGLWindow::hasOpenGL());
        m_services.data = m_dir.filePath("data");
        m_installed = std::make_unique<Quorvale::ShellServices::Scoped>(&m_services);
    }
    // Empties the folder but makes it again at the same path, since m_dir and the data path in
    // m_services go on pointing there.
    void cleanup()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // The default skin's second layer is transparent, so the face shows
    // through the hat; a faceless default left by an earlier build is redrawn.
    void defaultSkinShowsItsFace_data()
    {
        QTest::addColumn<bool>("oldFileFirst");
        QTest::newRow("drawn fresh") << false;
        QTest::newRow("faceless file replaced") << true;
    }
    void defaultSkinShowsItsFace()
    {
        QFETCH(bool, oldFileFirst);
        const QString defaultPath = m_services.data + "/account-skins/cache/quorvale-default.png";
        if (oldFileFirst) {
            QImage old(64, 64, QImage::Format_ARGB32);
            old.fill(QColor("#1a2926"));
            // QImage::save doesn't create missing folders.
            QVERIFY(QDir().mkpath(QFileInfo(defaultPath).absolutePath()));
            QVERIFY(old.save(defaultPath, "PNG"));
        }
        const QImage skin(Quorvale::defaultAccountSkinPath(&m_services));
        QCOMPARE(skin.size(), QSize(64, 64));
        // The first two points are opposite corners of the hat front; the others fall in the
        // second layer of the body, arms and legs.
        for (const QPoint& overlay : { QPoint(40, 8), QPoint(47, 15), QPoint(20, 36), QPoint(44, 36), QPoint(4, 36),
                                       QPoint(4, 52), QPoint(52, 52) })
            QVERIFY2(qAlpha(skin.pixel(overlay)) == 0, qPrintable(QStringLiteral("%1,%2").arg(overlay.x()).arg(overlay.y())));
        // This pixel tells the drawn face from the faceless file. The one checked after it has the
        // same colour as that file's fill, so it couldn't do so alone.
        QCOMPARE(skin.pixelColor(9, 11), QColor("#96e5ae"));
        QCOMPARE(skin.pixelColor(0, 20), QColor("#1a2926"));
    }

    // Climbs the order of precedence with one account and one widget: drawn default, then the
    // account's own skin, then an imported preview. The steps can't be swapped, because a stronger
    // source would hide the weaker ones. Each change is followed by setAccount, which looks the
    // skin up again even for the same account.
    void fallbacks()
    {
        auto account = MinecraftAccount::createOffline("Alex");
        AccountSkinWidget widget({ .shell = &m_services });
        QVERIFY(!widget.glView);

        // Nothing stored and no skin of its own: the drawn default.
        widget.setAccount(account);
        const QString defaultPath = m_services.data + "/account-skins/cache/quorvale-default.png";
        QVERIFY(QFileInfo::exists(defaultPath));
        QVERIFY(widget.model);
        QCOMPARE(widget.model->image().pixelColor(8, 12), QColor("#26473a"));
        QCOMPARE(widget.model->image().pixelColor(9, 11), QColor("#96e5ae"));
        // isVisibleTo asks whether the label would show if the widget were shown; isVisible would
        // be false here, as the widget never is.
        QVERIFY(widget.fallbackLabel->isVisibleTo(&widget));
        const QSize shown = widget.fallbackLabel->pixmap().size();
        QVERIFY(shown.width() <= 140 && shown.height() == 140);

        // The account's own skin is cached under its key.
        account->accountData()->minecraftProfile.skin.data = encoded(skinImage(64, 64, Qt::blue), "PNG");
        widget.setAccount(account);
        // The cached copy has the same file name as the account's local preview but sits in the
        // cache folder, so the two can exist side by side.
        const QString cached = m_services.data + "/account-skins/cache/" + QFileInfo(Quorvale::accountSkinPath(&m_services, account)).fileName();
        QVERIFY(QFileInfo::exists(cached));
        QCOMPARE(widget.model->image().pixelColor(8, 8), QColor(Qt::blue));

        // A local preview wins.
        QString error;
        QVERIFY(Quorvale::importAccountSkin(&m_services, account, file("green.png", encoded(skinImage(64, 64, Qt::green), "PNG")), &error));
        widget.setAccount(account);
        QCOMPARE(widget.model->image().pixelColor(8, 8), QColor(Qt::green));

        // A null account drops the model left from the green skin and puts a prompt in its place.
        widget.setAccount(nullptr);
        QVERIFY(!widget.model);
        QCOMPARE(widget.fallbackLabel->text(), QString("Select an account"));
    }

    // A window behind another (the main window behind the accounts page
    // after the first account) gets its 3-D view only once it is active
    // again: building it makes a new native window, which came to the front.
    // Here, without OpenGL, the wait itself is what shows.
    void viewWaitsForItsWindow()
    {
        QWidget main;
        // Created with new because main, its parent, deletes it.
        auto* skin = new AccountSkinWidget({ .shell = &m_services }, &main);
        main.show();
        QWidget settings;
        settings.show();
        settings.activateWindow();
        // The settings window must really be active before the account is set; otherwise main
        // could still count as the active window and there would be nothing to wait for.
        QVERIFY(QTest::qWaitForWindowActive(&settings));
        skin->setAccount(MinecraftAccount::createOffline("Alex"));
        QVERIFY(skin->waitsForItsWindow());
        QVERIFY(!skin->glView);
        // While the 3-D view is held back the label already has a picture, so the user isn't left
        // with an empty panel.
        QVERIFY(!skin->fallbackLabel->pixmap().isNull());
        QCOMPARE(QApplication::activeWindow(), &settings);
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Retries while events are processed, since the widget may learn of the activation a
        // little after the window system reports it.
        QTRY_VERIFY(!skin->waitsForItsWindow());
    }

    void brokenPreviewShowsNoSkin()
    {
        auto account = MinecraftAccount::createOffline("Alex");
        // Written straight to the stored path, because importAccountSkin would refuse such bytes.
        TestFiles::write(Quorvale::accountSkinPath(&m_services, account), "not a picture");
        AccountSkinWidget widget({ .shell = &m_services });
        widget.setAccount(account);
        // An unreadable preview doesn't fall back to the drawn default: there is no model, and the
        // label says so.
        QVERIFY(!widget.model);
        QCOMPARE(widget.fallbackLabel->text(), QString("No skin available"));
    }

    // Two offline accounts may share a name, so the file name comes from the internal id. It is
    // the SHA-256 of the id's UTF-8 bytes in lower-case hex plus ".png"; changing that rule would
    // orphan previews already stored. A null account gives an empty path.
    void keysFollowTheInternalId()
    {
        auto first = MinecraftAccount::createOffline("Same");
        auto second = MinecraftAccount::createOffline("Same");
        QVERIFY(first->internalId() != second->internalId());
        QVERIFY(Quorvale::accountSkinPath(&m_services, first) != Quorvale::accountSkinPath(&m_services, second));
        const QString expected = QCryptographicHash::hash(first->internalId().toUtf8(), QCryptographicHash::Sha256).toHex();
        QCOMPARE(QFileInfo(Quorvale::accountSkinPath(&m_services, first)).fileName(), expected + ".png");
        QCOMPARE(Quorvale::accountSkinPath(&m_services, nullptr), QString());
    }

    // The error column also carries the expected result: an empty text means the import succeeds.
    void import_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QString invalid = "Choose a valid 64×64 or 64×32 PNG Minecraft skin.";
        QTest::newRow("64x64") << encoded(skinImage(64, 64), "PNG") << "";
        QTest::newRow("64x32") << encoded(skinImage(64, 32), "PNG") << "";
        QTest::newRow("128x128") << encoded(skinImage(128, 128), "PNG") << invalid;
        QTest::newRow("64x48") << encoded(skinImage(64, 48), "PNG") << invalid;
        // The bytes are a JPEG of a valid size and import() saves them under a .png name, so
        // neither the suffix nor the size is enough to be accepted. RGB32 drops the alpha channel,
        // which JPEG can't hold.
        QTest::newRow("JPEG named .png") << encoded(skinImage(64, 64).convertToFormat(QImage::Format_RGB32), "JPEG") << invalid;
        QTest::newRow("not a picture") << QByteArray("text") << invalid;
    }
    void import()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        auto account = MinecraftAccount::createOffline("Alex");
        // A valid yellow skin goes in first, so that a refused import has something it could
        // damage.
        const QByteArray before = encoded(skinImage(64, 64, Qt::yellow), "PNG");
        QString firstError;
        QVERIFY2(Quorvale::importAccountSkin(&m_services, account, file("before.png", before), &firstError), qPrintable(firstError));
        const QByteArray stored = TestFiles::read(Quorvale::accountSkinPath(&m_services, account));

        QString message;
        const bool ok = Quorvale::importAccountSkin(&m_services, account, file("any-name.png", bytes), &message);
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(message, error);
        const QImage now(Quorvale::accountSkinPath(&m_services, account));
        if (ok) {
            // The stored picture keeps the size of the chosen one: a 64×32 skin isn't stretched to
            // 64×64.
            QCOMPARE(now.size(), QImage::fromData(bytes).size());
            AccountSkinWidget widget({ .shell = &m_services });
            QVERIFY(widget.previewSkinFile(m_dir.filePath("chosen/any-name.png")));
        } else {
            // The old preview stays whole, and the widget keeps its display.
            QCOMPARE(TestFiles::read(Quorvale::accountSkinPath(&m_services, account)), stored);
            AccountSkinWidget widget({ .shell = &m_services });
            widget.setAccount(account);
            SkinModel* shown = widget.model;
            // The preview looks at the size only: a JPEG of skin size shows.
            const QSize size = QImage::fromData(bytes).size();
            // The 64×64 JPEG counts as skin-sized and is shown although the import refused it. The
            // 128×128 and 64×48 pictures don't, nor does the text, which decodes to a null image
            // of size 0×0.
            const bool skinSized = size == QSize(64, 64) || size == QSize(64, 32);
            QCOMPARE(widget.previewSkinFile(m_dir.filePath("chosen/any-name.png")), skinSized);
            // The pointers are compared, so a refused preview has to leave the very same model
            // object in place.
            if (!skinSized)
                QCOMPARE(widget.model, shown);
        }
        // The file itself is valid here, so the refusal can only come from the missing account.
        QCOMPARE(Quorvale::importAccountSkin(&m_services, nullptr, file("x.png", before), &message), false);
        QCOMPARE(message, QString("Select an account first."));
    }

    void faceOfALegacySkin()
    {
        auto account = MinecraftAccount::createOffline("Alex");
        QImage skin = skinImage(64, 32, Qt::red, Qt::transparent);
        skin.setPixelColor(40, 8, Qt::blue);  // one hat pixel over the face
        QVERIFY(Quorvale::importAccountSkin(&m_services, account, file("legacy.png", encoded(skin, "PNG")), nullptr));
        const QImage face = AccountSkinWidget::facePixmap(&m_services, account, 32).toImage();
        QCOMPARE(face.size(), QSize(32, 32));
        // The 8×8 face becomes 32×32, four target pixels to each source pixel. The blue hat pixel
        // at (40, 8) is the face's top left corner and covers 0–3 in both directions, so (1, 1) is
        // blue. (5, 5) comes from face pixel (1, 1), where the transparent hat lets the red
        // through.
        QCOMPARE(face.pixelColor(1, 1), QColor(Qt::blue));
        QCOMPARE(face.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(face.pixelColor(31, 31), QColor(Qt::red));
        QVERIFY(AccountSkinWidget::facePixmap(&m_services, nullptr, 32).isNull());
    }

    // The second tab depends on the profile id, not on the account type alone: a Microsoft account
    // with an empty id gets one tab, like an offline one.
    void dialogTabs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("tabs");
        QTest::newRow("offline") << 0 << 1;
        QTest::newRow("Microsoft with a profile") << 1 << 2;
        QTest::newRow("Microsoft without a profile") << 2 << 1;
    }
    void dialogTabs()
    {
        QFETCH(int, kind);
        QFETCH(int, tabs);
        const MinecraftAccountPtr account = kind == 0   ? MinecraftAccount::createOffline("Alex")
                                            : kind == 1 ? msaAccount("0123456789abcdef0123456789abcdef")
                                                        : msaAccount(QString());
        AccountSkinDialog dialog({ .files = FileChooser::get(), .shell = &m_services }, account);
        QCOMPARE(dialog.findChild<QTabWidget*>()->count(), tabs);
        QCOMPARE(dialog.size(), QSize(420, 560));
    }

    // No preview was ever imported for this account, so the reset has no file to remove and must
    // still end with the drawn default on show.
    void resetWithoutAFile()
    {
        auto account = MinecraftAccount::createOffline("Alex");
        AccountSkinDialog dialog({ .files = FileChooser::get(), .shell = &m_services }, account);
        QPushButton* reset = nullptr;
        // The button is looked up by its caption, so changing the caption breaks this test.
        for (auto* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "RESET LOCAL PREVIEW")
                reset = button;
        QVERIFY(reset);
        reset->click();
        QVERIFY(dialog.skinWidget()->model);
        QCOMPARE(dialog.skinWidget()->model->image().pixelColor(8, 12), QColor("#26473a"));
    }

    // Only an id of exactly 32 hex digits, in either case, may go into the address. Dashes, path
    // parts or a missing digit mean that nothing is opened.
    void profilePage_data()
    {
        QTest::addColumn<QString>("profileId");
        QTest::addColumn<bool>("opened");
        QTest::newRow("32 hex digits") << "0123456789abcdef0123456789ABCDEF" << true;
        QTest::newRow("with dashes") << "01234567-89ab-cdef-0123-456789abcdef" << false;
        QTest::newRow("path in the id") << "../../0123456789abcdef0123456789ab" << false;
        QTest::newRow("31 digits") << "0123456789abcdef0123456789abcde" << false;
    }
    void profilePage()
    {
        QFETCH(QString, profileId);
        QFETCH(bool, opened);
        UrlRecorder recorder;
        // Both schemes are caught, so whichever one the configured address uses, no real browser
        // starts.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        QDesktopServices::setUrlHandler("http", &recorder, "open");
        AccountSkinDialog dialog({ .files = FileChooser::get(), .shell = &m_services }, msaAccount(profileId));
        // If the dialog has no such button, nothing is clicked and the list stays empty, so a bad
        // id passes whether the button is absent or does nothing.
        for (auto* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "OPEN NAMEMC PROFILE")
                button->click();
        // The handlers go before the comparison, because a failing QCOMPARE returns at once and
        // would leave them pointing at a recorder that is gone.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        QCOMPARE(recorder.opened,
                 opened ? QList<QUrl>{ QUrl(BuildConfig.skinProfileWebsiteUrl + "/profile/" + profileId) } : QList<QUrl>{});
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(AccountSkinWidgetTest)
#include "AccountSkinWidgetTest.moc"

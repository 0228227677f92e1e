/*
 * Drives a real screenshots page over a temporary folder and checks its grid, action bar,
 * shortcuts, deletion and uploads, with a local HTTP server in the place of the image host. Before
 * each test, init() names a fresh folder and installs the server, the configuration and the test
 * services; openPage() then writes the pictures, builds the page and waits until the grid holds
 * them. Tests reach widgets by object name through view() and action(), so they must open a page
 * first. Outcomes are read from the model, the clipboard, the disk, the recorded requests and the
 * dialogs seen.
 */
#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "TestFiles.h"
#include "TestHttpServer.h"
#include "TestServices.h"

#include "buildconfig/BuildConfigOverride.h"
#include "ui/pages/instance/ScreenshotsPage.h"
#include "ui/pages/instance/screenshots/FilterModel.h"
#include "ui/pages/instance/screenshots/NewestFirstModel.h"
#include "ui/pages/instance/screenshots/ScreenshotsFSModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QAccessible>
#include <QTest>
#include <QToolBar>
#include <QUrl>

using Response = TestHttpServer::Response;

namespace {


// The image host's replies in their public form.
QByteArray imageReply(const QByteArray& link, const QByteArray& id = "i1", const QByteArray& hash = "d1")
{
    const QJsonObject data{ { "id", QString::fromUtf8(id) }, { "deletehash", QString::fromUtf8(hash) },
                            { "link", QString::fromUtf8(link) } };
    return QJsonDocument(QJsonObject{ { "success", true }, { "data", data } }).toJson(QJsonDocument::Compact);
}
// An album reply carries no link, so the page has to build the album's address from the id: "alb1"
// is expected to end up as /site/a/alb1.
QByteArray albumReply(const QByteArray& id)
{
    const QJsonObject data{ { "id", QString::fromUtf8(id) }, { "deletehash", "ad" } };
    return QJsonDocument(QJsonObject{ { "success", true }, { "data", data } }).toJson(QJsonDocument::Compact);
}

// Writes a real, decodable picture, since the grid makes thumbnails from the files. Returns false
// when saving fails, for instance because the folder does not exist yet, so callers check the
// result.
bool screenshotsPageWritePng(const QString& path)
{
    QImage image(QSize(40, 20), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, "PNG");
}

}  // namespace

class ScreenshotsPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Only a path until openPage() or the test itself creates it; init() gives each test and data
    // row its own below the shared m_dir.
    QString m_folder;
    // Null until openPage() has run. view() and action() go through it without a check.
    std::unique_ptr<ScreenshotsPage> m_page;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<BuildConfigOverride> m_config;
    TestServices m_services;
    // Holds a pointer to m_services, so it is declared after it and thus destroyed before it.
    std::unique_ptr<InstanceServices::Scoped> m_servicesInstalled;

    QListView* view() const { return m_page->findChild<QListView*>("listView"); }
    QAction* action(const char* name) const { return m_page->findChild<QAction*>(name); }

    // A page over the folder holding these files, opened and loaded.
    void openPage(const QStringList& files, int alreadyThere = 0)
    {
        // Creates the missing parent folder too, and does no harm when the test has already made
        // the folder.
        QDir().mkpath(m_folder);
        // A failed check in this helper records the failure and leaves the helper only; the
        // calling test carries on from its next line.
        for (const QString& name : files)
            QVERIFY(screenshotsPageWritePng(m_folder + '/' + name));
        const UiServices ui = installedUiServices();
        m_page = std::make_unique<ScreenshotsPage>(
            m_folder, ScreenshotsPage::Services{ .instances = ui.instances, .instanceWindow = ui.instanceWindow, .net = ui.net });
        m_page->show();
        m_page->opened();
        // Rows arrive through the event loop, so the count is polled. It is taken below the view's
        // root index, because the folder's pictures are children of that index and not top-level
        // rows. alreadyThere adds files the test wrote itself: one new file and one old one wait
        // for 2 rows.
        QTRY_COMPARE(view()->model()->rowCount(view()->rootIndex()), files.size() + alreadyThere);
    }
    void selectAll() { view()->selectAll(); }
    QStringList enabledActions() const
    {
        // Names come out in the fixed order of this array, not in the order of the bar, so
        // expected lists must be written in the same order to compare equal.
        QStringList names;
        for (const char* name : { "actionUpload", "actionCopy_Image", "actionCopy_File_s", "actionDelete",
                                  "actionRename", "actionView_Folder" })
            if (action(name)->isEnabled())
                names << QString::fromLatin1(name);
        return names;
    }

private slots:
    void init()
    {
        // Function name and data tag keep the folders apart, with spaces turned into underscores:
        // actionStates with the tag "one" gives actionStates-one/screenshots. A test without data
        // rows has an empty tag, so emptyFolder gives emptyFolder-/screenshots.
        m_folder = m_dir.filePath(QStringLiteral("%1-%2/screenshots")
                                      .arg(QTest::currentTestFunction(), QString(QTest::currentDataTag()).replace(' ', '_')));
        // The server has to listen before its addresses are read for the overrides below, and both
        // overrides have to be in place before a page uploads anything.
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->listen());
        m_config = std::make_unique<BuildConfigOverride>();
        m_config->setAddress("IMGUR_BASE", m_server->url("/3/").toString());
        m_config->setAddress("IMGUR_SITE", m_server->url("/site").toString());
        m_config->set(&Config::imgurClientId, QStringLiteral("client"));
        // The clipboard is shared by the whole process, so a link or file list left by an earlier
        // test could satisfy or spoil a later check.
        QGuiApplication::clipboard()->clear();
        m_services.trashFolder = m_dir.filePath("trash");
        // m_services lives as long as the test object, so its list of trashed files is emptied
        // here; deleteKey() counts its entries.
        m_services.trashed.clear();
        m_servicesInstalled = std::make_unique<InstanceServices::Scoped>(&m_services);
    }
    void cleanup()
    {
        // The page goes first, while the server, the configuration and the services it may still
        // use are in place.
        m_page.reset();
        m_config.reset();
        m_server.reset();
        m_servicesInstalled.reset();
    }

    void emptyFolder()
    {
        // No files means waiting for 0 rows. What is checked is the resting state: the folder
        // exists, viewing it is the one listed action that needs no selection, and apply() agrees
        // because no upload is running.
        openPage({});
        QVERIFY(QFileInfo(m_folder).isDir());
        QCOMPARE(enabledActions(), QStringList{ "actionView_Folder" });
        QCOMPARE(m_page->objectName(), QStringLiteral("ScreenshotsPage"));
        QVERIFY(m_page->apply());
    }

    // A folder larger than the grid lets in at once still shows every
    // picture, each with its own thumbnail in the end.
    void largeFolderShowsEveryThumbnail()
    {
        // Sixty pictures more than one batch, so the grid cannot be filled by a single admission
        // and has to go on to a further one.
        QStringList files;
        for (int n = 0; n < NewestFirstModel::admitBatch + 60; ++n)
            files << QStringLiteral("shot%1.png").arg(n);
        openPage(files);
        QAbstractItemModel* model = view()->model();
        const QModelIndex root = view()->rootIndex();
        // A row counts as done once its icon offers a 256x256 size; the first row without it ends
        // the scan with false. An empty grid would pass, which is why openPage() has waited for
        // the full count first.
        const auto thumbnailsShown = [&] {
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QIcon icon = model->index(row, 0, root).data(Qt::DecorationRole).value<QIcon>();
                if (!icon.availableSizes().contains(QSize(256, 256)))
                    return false;
            }
            return true;
        };
        // A minute is allowed because several hundred milliseconds per poll interval is not the
        // limit here: each picture has to be loaded and scaled.
        QVERIFY(QTest::qWaitFor(thumbnailsShown, 60000));
        QCOMPARE(model->rowCount(root), files.size());
    }

    // A screen reader finds every picture as an item named by it, and which are selected.
    void everyPictureIsAnAccessibleItem()
    {
        // Runs on the accessibility interface of the view itself, the one a screen reader would be
        // given.
        openPage({ "a.png", "b.png", "c.png" });
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view());
        QVERIFY(list);
        QCOMPARE(list->childCount(), 3);
        QStringList names;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* item = list->child(i);
            QVERIFY(item);
            QCOMPARE(item->role(), QAccessible::ListItem);
            // Going from number to item and back has to give the same number, and each item has to
            // name the view as its parent, or a reader could not move between the list and its
            // items.
            QCOMPARE(list->indexOfChild(item), i);
            QCOMPARE(item->parent()->object(), view());
            names << item->text(QAccessible::Name);
        }
        // The three files are written almost at once, so their order in a newest-first grid is not
        // fixed. The names are shown without the .png suffix.
        names.sort();
        QCOMPARE(names, (QStringList{ "a", "b", "c" }));
        // Selecting row 2 in the model has to show on child 2 and not on child 0, so child numbers
        // and rows must run in step.
        view()->selectionModel()->select(view()->model()->index(2, 0, view()->rootIndex()), QItemSelectionModel::Select);
        QVERIFY(list->child(2)->state().selected);
        QVERIFY(!list->child(0)->state().selected);
        QCOMPARE(list->child(2)->text(QAccessible::Name), view()->model()->index(2, 0, view()->rootIndex()).data().toString());
    }

    // At the page's smallest, every action of its bar is in view, none behind the overflow arrow.
    void smallestPageShowsEveryAction()
    {
        openPage({ "a.png" });
        // Buttons as tall as a theme makes them.
        m_page->setStyleSheet("QToolButton, QPushButton { min-height: 44px; }");
        // The style sheet is set before the hint is read, so that the smallest size already
        // accounts for the taller buttons.
        m_page->resize(m_page->minimumSizeHint());
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        auto* bar = m_page->findChild<QToolBar*>("toolBar");
        QVERIFY(bar);
        // The bar stands beside the grid and fills the page's height once the layout has settled;
        // reading button positions earlier could give stale geometry.
        QTRY_COMPARE(bar->height(), m_page->height());
        for (const char* name : { "actionUpload", "actionCopy_Image", "actionCopy_File_s", "actionDelete", "actionRename",
                                  "actionView_Folder" }) {
            // Buttons are matched to actions by their text. An action with an empty text is left
            // out, as it would match any button without one.
            QWidget* button = nullptr;
            for (QAbstractButton* shown : bar->findChildren<QAbstractButton*>()) {
                if (!action(name)->text().isEmpty() && shown->text() == action(name)->text())
                    button = shown;
            }
            QVERIFY2(button && button->isVisible(), name);
            // Being visible does not prove that a button is inside the bar, so its rectangle is
            // compared as well. geometry() is relative to the parent, which is the bar for buttons
            // placed directly in it.
            QVERIFY2(bar->rect().contains(button->geometry()), name);
        }
    }

    // Shrunk as far as it goes, the page still shows Rename and View Folder
    // whole: the grid gives up height before the bar does.
    void smallestSizeKeepsTheLastActions()
    {
        openPage({ "a.png" });
        m_page->setStyleSheet("QToolButton, QPushButton { min-height: 44px; }");
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        auto* bar = m_page->findChild<QToolBar*>("toolBar");
        QVERIFY(bar);
        // Gives null when no button bears the action's text, so each caller tests the pointer
        // before using it.
        const auto buttonOf = [&](const char* name) -> QAbstractButton* {
            for (QAbstractButton* shown : bar->findChildren<QAbstractButton*>()) {
                if (shown->text() == action(name)->text())
                    return shown;
            }
            return nullptr;
        };
        // The buttons must have been laid out once at normal size before the page is shrunk.
        QVERIFY(QTest::qWaitFor([&] { return buttonOf("actionView_Folder") && buttonOf("actionView_Folder")->isVisible(); }));
        // Qt raises a size below the minimum to the minimum, so asking for 1x1 ends at
        // minimumSize(), which the next line waits for together with the bar's new height.
        m_page->resize(1, 1);
        QVERIFY(QTest::qWaitFor([&] { return m_page->size() == m_page->minimumSize() && bar->height() == m_page->height(); }));
        QCoreApplication::processEvents();
        for (const char* name : { "actionRename", "actionView_Folder" }) {
            QAbstractButton* button = buttonOf(name);
            QVERIFY2(button && button->isVisible(), name);
            QVERIFY2(bar->rect().contains(button->geometry()), name);
            // A button can lie inside the bar and still be squashed, so its height is held against
            // its own minimum too.
            QVERIFY2(button->height() >= button->minimumSizeHint().height(), name);
        }
    }

    void actionStates_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("enabled");
        // The expected names follow the order in enabledActions(). Going from one picture to two
        // takes away only the copying of the image; renaming stays enabled.
        QTest::newRow("one") << 1
                             << QStringList{ "actionUpload", "actionCopy_Image", "actionCopy_File_s", "actionDelete",
                                             "actionRename", "actionView_Folder" };
        QTest::newRow("two: no copy image") << 2
                                            << QStringList{ "actionUpload", "actionCopy_File_s", "actionDelete",
                                                            "actionRename", "actionView_Folder" };
    }
    void actionStates()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, enabled);
        openPage({ "a.png", "b.png" });
        // The plain Select flag adds to the selection, so with 2 this loop leaves rows 0 and 1
        // selected together.
        for (int row = 0; row < selected; ++row)
            view()->selectionModel()->select(view()->model()->index(row, 0, view()->rootIndex()),
                                             QItemSelectionModel::Select);
        QCOMPARE(enabledActions(), enabled);
    }

    void newestFirst()
    {
        // The folder is made here because a file has to be in it before openPage() is called.
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(screenshotsPageWritePng(m_folder + "/old.png"));
        QFile old(m_folder + "/old.png");
        // Qt sets a file's time only through an open file. The two days of difference keep the
        // order clear of the file system's time resolution.
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        old.close();
        // Waits for 1 + 1 = 2 rows. The order is then polled separately, since sorting may come
        // after the rows have arrived.
        openPage({ "new.png" }, 1);
        QTRY_COMPARE(view()->model()->index(0, 0, view()->rootIndex()).data().toString(), QStringLiteral("new"));
    }

    void copyFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("plain") << QStringList{ "a.png", "b.png" };
        // Spaces, '#' and '%' have a meaning in URLs or must be escaped there: a bare '#' would
        // start a fragment and cut the path short.
        QTest::newRow("space hash percent") << QStringList{ "my shot #1.png", "100%.png" };
        QTest::newRow("non-ascii") << QStringList{ "Stadt Zürich.png", "雪.png" };
    }
    void copyFiles()
    {
        QFETCH(QStringList, files);
        openPage(files);
        // Copying with nothing selected must not put a file list on the clipboard, which init()
        // has emptied.
        QTest::keySequence(view(), QKeySequence::Copy);
        const QMimeData* before = QGuiApplication::clipboard()->mimeData();
        QVERIFY(!before || !before->hasFormat("text/uri-list"));

        selectAll();
        QTest::keySequence(view(), QKeySequence::Copy);
        QVERIFY(QGuiApplication::clipboard()->mimeData());
        const QByteArray list = QGuiApplication::clipboard()->mimeData()->data("text/uri-list");
        QVERIFY(list.endsWith("\r\n"));
        QStringList paths;
        for (const QByteArray& line : list.split('\n')) {
            if (line.isEmpty())
                continue;
            QVERIFY(line.endsWith('\r'));
            const QUrl url = QUrl::fromEncoded(line.chopped(1), QUrl::StrictMode);
            QVERIFY2(url.isValid() && url.isLocalFile(), line.constData());
            paths << url.toLocalFile();
        }
        QStringList expected;
        for (const QString& name : files)
            expected << QFileInfo(m_folder + '/' + name).absoluteFilePath();
        // The list follows the selection in the grid, whose order is not fixed here, so both sides
        // are sorted.
        paths.sort();
        expected.sort();
        QCOMPARE(paths, expected);
    }

    void deleteKey_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        const QString one = "You are about to delete the selected screenshot.\nThis may be permanent and it will be gone "
                            "from the folder.\n\nAre you sure?";
        // With nothing selected the question is still put, in its singular form, and answering Yes
        // removes nothing: 3 - 0 leaves 3 files.
        QTest::newRow("nothing selected still asks") << 0 << true << one;
        QTest::newRow("one, no") << 1 << false << one;
        QTest::newRow("two, yes")
            << 2 << true
            << "You are about to delete 2 screenshots.\nThis may be permanent and they will be gone from the folder.\n\nAre you sure?";
    }
    void deleteKey()
    {
        QFETCH(int, selected);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        openPage({ "a.png", "b.png", "c.png" });
        for (int row = 0; row < selected; ++row)
            view()->selectionModel()->select(view()->model()->index(row, 0, view()->rootIndex()),
                                             QItemSelectionModel::Select);
        DialogAnswers answers;
        answers.answers["Confirm Deletion"] = yes ? QMessageBox::Yes : QMessageBox::No;
        // The question has to be opened without blocking: spinsEventLoop() must report false for
        // the key press.
        QVERIFY(!spinsEventLoop([this] { QTest::keyClick(view(), Qt::Key_Delete); }));
        const QList<SeenDialog> seen = answers.boxes();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Confirm Deletion"));
        QCOMPARE(seen[0].text, question);
        // For "two, yes" 1 file is left and 3 - 1 = 2 are trashed; for "one, no" all 3 stay and 0
        // are trashed. Both counts are polled, as the removal may finish after the box has closed.
        const int left = yes ? 3 - selected : 3;
        QTRY_VERIFY(answers.allClosed());
        QTRY_COMPARE(QDir(m_folder).entryList(QDir::Files).size(), left);
        QTRY_COMPARE(m_services.trashed.size(), 3 - left);
    }

    void f2Renames()
    {
        openPage({ "a.png", "b.png" });
        QTest::keyClick(view(), Qt::Key_F2);
        QVERIFY(!view()->viewport()->findChild<QLineEdit*>());  // nothing selected
        view()->selectAll();
        QTest::keyClick(view(), Qt::Key_F2);
        // The inline editor is a child of the viewport. With both pictures selected it may open on
        // either, so either name is accepted, but without the suffix.
        auto* editor = view()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QVERIFY(editor->text() == "a" || editor->text() == "b");
        QCOMPARE(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }

    void uploadOne_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("onClipboard");
        QTest::newRow("web link") << QByteArray("http://127.0.0.1/i/a&b.png") << "Upload finished" << true;
        // A refused link must end in the failure box and leave the clipboard alone, even though
        // the server has answered with success.
        QTest::newRow("script link refused") << QByteArray("javascript:alert(1)") << "Failed to upload screenshots!"
                                             << false;
        QTest::newRow("quote in link refused") << QByteArray("http://x\"><b>y") << "Failed to upload screenshots!"
                                               << false;
    }
    void uploadOne()
    {
        QFETCH(QByteArray, link);
        QFETCH(QString, title);
        QFETCH(bool, onClipboard);
        // Starts as true so that the later check also fails if the handler is never called. The
        // handler runs while the upload is waiting for its reply, when apply() has to refuse.
        bool applyWhileRunning = true;
        m_server->setHandler([&](const TestHttpServer::Request&) {
            applyWhileRunning = m_page->apply();
            return Response::ok(imageReply(link), "application/json");
        });
        openPage({ "a.png" });
        view()->selectAll();
        DialogAnswers answers;
        // The second answer is filed under the title this row expects; two boxes in all are
        // awaited, the question and the result.
        answers.answers = { { "Confirm Upload", QMessageBox::Yes }, { title, QMessageBox::Ok } };
        QVERIFY(!spinsEventLoop([this] { action("actionUpload")->trigger(); }));
        QTRY_COMPARE(answers.boxes().size(), 2);
        const QList<SeenDialog> seen = answers.boxes();
        QCOMPARE(seen[0].title, QStringLiteral("Confirm Upload"));
        // The host in the question comes from the configured upload address, here the local
        // server's.
        QCOMPARE(seen[0].text, QStringLiteral("You are about to upload the selected screenshot to 127.0.0.1.\nYou "
                                              "should double-check for personal information.\n\nAre you sure?"));
        QCOMPARE(seen[1].title, title);
        QVERIFY(!applyWhileRunning);
        QVERIFY(m_page->apply());
        // Checks both directions in one line: an accepted link must equal the clipboard text, and
        // a refused one must differ from it.
        QCOMPARE(QGuiApplication::clipboard()->text() == QString::fromLatin1(link), onClipboard);
        // The result is shown as HTML, so the '&' in a&b.png has to appear as &amp; inside the
        // href, while the clipboard gets the raw link.
        if (onClipboard)
            QVERIFY(seen[1].text.contains(QStringLiteral("href=\"http://127.0.0.1/i/a&amp;b.png\"")));
        else
            QCOMPARE(seen[1].text, QStringLiteral("Unknown error"));
    }

    void uploadThreeMakesAlbumLast()
    {
        int uploads = 0;
        m_server->setHandler([&](const TestHttpServer::Request& request) {
            // Image requests get numbered replies, i1 with d1 up to i3 with d3; whatever else is
            // asked for gets the album reply.
            if (request.path.endsWith("/image")) {
                ++uploads;
                const QByteArray n = QByteArray::number(uploads);
                return Response::ok(imageReply("http://127.0.0.1/i" + n, "i" + n, "d" + n), "application/json");
            }
            return Response::ok(albumReply("alb1"), "application/json");
        });
        openPage({ "a.png", "b.png", "c.png" });
        selectAll();
        DialogAnswers answers;
        answers.answers = { { "Confirm Upload", QMessageBox::Yes }, { "Upload finished", QMessageBox::Ok } };
        action("actionUpload")->trigger();
        QTRY_COMPARE(answers.boxes().size(), 2);
        const QList<SeenDialog> seen = answers.boxes();
        QVERIFY(seen[0].text.startsWith("You are about to upload 3 screenshots to 127.0.0.1."));
        QCOMPARE(seen[1].title, QStringLiteral("Upload finished"));
        const auto requests = m_server->requests();
        // Three images and one album make 4 requests. The album has to be last because its body
        // needs the delete hashes that the image replies bring.
        QCOMPARE(requests.size(), 4);
        QVERIFY(requests.last().path.endsWith("/album"));
        // Each hash must follow its own "deletehashes=", so one field with the hashes joined by
        // commas would not pass.
        for (const char* hash : { "d1", "d2", "d3" })
            QVERIFY(requests.last().body.contains(QByteArray("deletehashes=") + hash));
        // With an album the clipboard gets the album's page, made from the site address and the
        // id, and not a link to a single image.
        QCOMPARE(QGuiApplication::clipboard()->text(), m_server->url("/site/a/alb1").toString());
    }

    void uploadDeclinedSendsNothing()
    {
        openPage({ "a.png" });
        selectAll();
        DialogAnswers answers;
        answers.answers["Confirm Upload"] = QMessageBox::No;
        action("actionUpload")->trigger();
        // Not polled: the question has to be there as soon as the trigger returns.
        QCOMPARE(answers.boxes().size(), 1);
        QTRY_VERIFY(answers.allClosed());
        // Counted again after the box has closed, so a result or error box following the No would
        // show up.
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(m_server->requests().isEmpty());
    }

    // The shots asked about are the ones sent, though the selection changed
    // while the question was open.
    void uploadSendsTheShotsAskedAbout()
    {
        m_server->setHandler([](const TestHttpServer::Request&) {
            return Response::ok(imageReply("http://127.0.0.1/i/one.png"), "application/json");
        });
        openPage({ "a.png", "b.png" });
        // Only row 0 is selected when the question opens, so exactly one picture may be sent.
        view()->selectionModel()->select(view()->model()->index(0, 0, view()->rootIndex()), QItemSelectionModel::Select);
        action("actionUpload")->trigger();
        QPointer<QMessageBox> ask = m_page->findChild<QMessageBox*>();
        QVERIFY(ask);
        QVERIFY(ask->text().startsWith("You are about to upload the selected screenshot"));
        selectAll();
        // Created only now, so that the question above stays open and is answered by hand, after
        // the selection has grown to two.
        DialogAnswers answers;
        answers.answers["Upload finished"] = QMessageBox::Ok;
        ask->done(QMessageBox::Yes);
        QTRY_VERIFY(answers.titles().contains("Upload finished"));
        // Taking the selection at the time of the answer would send both pictures and add
        // requests.
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(m_server->requests().first().path.endsWith("/image"));
    }
};

// Starts the application object the widgets need and runs the private slots. The include after it
// is required because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ScreenshotsPageTest)
#include "ScreenshotsPageTest.moc"

#include "studio/FeatureStudio.h"
#include "support/FeatureChanges.h"
#include "studio/StudioOptimisation.h"
#include "studio/StudioPrompts.h"
#include "studio/StudioProbes.h"
#include "studio/StudioScreenshots.h"
#include "studio/StudioServices.h"
#include "studio/StudioSkins.h"
#include "studio/StudioWorlds.h"

#include "core/settings/SettingsObject.h"
#include "instances/FeatureStore.h"
#include "shell/AccountSkinWidget.h"
#include "shell/SkinModel.h"
#include "studio/PrivacyCanvas.h"
#include "support/FakeShellServices.h"
#include "support/Continuations.h"
#include "support/TestFiles.h"
#include "tools/ToolFixtures.h"
#include "ui/dialogs/GuardedDialog.h"
#include "support/InstalledStudioContext.h"
#include "StudioFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QImageReader>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale::Studio;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace studiomediapagestest {

// Answers the pages' questions from queues; an empty queue answers as a cancel.
struct QueuedPrompts : StudioPrompts {
    // Answers are taken from the front, so a test lists them in the order in which the page will
    // ask.
    QStringList openAnswers;
    QStringList saveAnswers;
    QStringList textAnswers;
    // What was asked: captions, and the items offered by list questions.
    QStringList captions;
    QList<QStringList> offeredItems;
    // Holds both the initial text of text questions and the file name suggested by save questions,
    // in the order asked.
    QStringList proposed;

    // Picks the last item offered, with no queue to fill: a list holding just "World" answers
    // "World". An empty list answers as a cancel.
    void getItem(QWidget*, const QString& title, const QString&, const QStringList& items, Answer answered) override
    {
        captions << title;
        offeredItems << items;
        answered(items.isEmpty() ? std::nullopt : std::optional<QString>(items.last()));
    }
    // The caption and the initial text are noted before answering, so a cancelled question is
    // still recorded.
    void getText(QWidget*, const QString& title, const QString&, const QString& initial, Answer answered) override
    {
        captions << title;
        proposed << initial;
        if (textAnswers.isEmpty())
            return answered(std::nullopt);
        answered(textAnswers.takeFirst());
    }
    // File questions have no optional answer, so an empty path stands for a cancel here and in
    // saveFileName().
    void openFileName(QWidget*, const QString& caption, const QString&, const QString&, FileAnswer answered) override
    {
        captions << caption;
        answered(openAnswers.isEmpty() ? QString() : openAnswers.takeFirst());
    }
    void saveFileName(QWidget*, const QString& caption, const QString& file, const QString&, FileAnswer answered) override
    {
        captions << caption;
        proposed << file;
        answered(saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst());
    }
};

// init() sets only the data path anew. The shown pages and the backup count add up over the whole
// run, so a further test that checks them has to allow for earlier entries.
struct RecordingServices : StudioServices {
    QString data;
    QStringList shownPages;
    int backups = 0;
    bool allowBackup = true;
    QString dataRoot() override { return data; }
    void showInstanceWindow(BaseInstance*, const QString& page) override { shownPages << page; }
    // Calls done before returning, so the page's next step runs inside this call. With allowBackup
    // false the page would be told that the backup failed.
    void backupInstance(QWidget*, MinecraftInstance*, std::function<void(bool)> done) override
    {
        ++backups;
        done(allowBackup);
    }
};

// Answers the windows the pages open, at the seam they open by, from the
// event loop once each is open: a page named by onPage runs its act and is
// accepted; a kit report is closed, and noted by the ReportRecorder that
// lives. Installed for each test case.
struct PageAnswers {
    // Pairs a dialog's object name with the act to run on it. Several entries may carry the same
    // name and are used in the order they were added.
    QList<std::pair<QString, std::function<void(QDialog*)>>> pages;
    // Borrowed from the living ReportRecorder, and null when a test does not record reports.
    QList<QStringList>* reports = nullptr;

    // There is one shared instance, because the observer and the helpers below have no test object
    // to reach it through.
    static PageAnswers& get()
    {
        static PageAnswers answers;
        return answers;
    }
    // Drops acts that an earlier test registered but never used, so they cannot answer this test's
    // pages.
    void install()
    {
        pages.clear();
        reports = nullptr;
        setDialogOpenedObserver([](QDialog* dialog) {
            QPointer<QDialog> guard(dialog);
            // The answer is queued, so the code that opens the dialog finishes first. By then the
            // dialog may have been deleted or closed, which the guarded pointer and the visibility
            // check catch.
            QMetaObject::invokeMethod(dialog, [guard] {
                if (guard && guard->isVisible())
                    get().answer(guard);
            }, Qt::QueuedConnection);
        });
    }
    void uninstall() { setDialogOpenedObserver({}); }
    void answer(QDialog* dialog)
    {
        // Reports are handled before the acts and are closed even when nobody records them, so an
        // unexpected one does not stay on screen.
        if (dialog->objectName() == "quorvaleReport") {
            if (reports)
                reports->append({ dialog->findChild<QLabel*>("quorvaleSummaryTitle")->text(),
                                  dialog->findChild<QPlainTextEdit*>("quorvaleReportText")->toPlainText() });
            dialog->reject();
            return;
        }
        // A dialog that has no act registered under its name is left open.
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (pages.at(i).first != dialog->objectName())
                continue;
            // The entry is removed before the act runs. An act may spin the event loop and bring
            // another dialog here, which would otherwise find the same entry or shift the index.
            const auto act = pages.takeAt(i).second;
            act(dialog);
            dialog->accept();
            return;
        }
    }
};

// The title and text of every kit report, closed as it opens.
struct ReportRecorder {
    QList<QStringList> shown;
    // Registers the address of its own list, so the recorder must stay where it was created. Only
    // one can be active: a second would take over, and its end would leave the first without
    // reports.
    ReportRecorder() { PageAnswers::get().reports = &shown; }
    ~ReportRecorder() { PageAnswers::get().reports = nullptr; }
};

// Runs act on the page of that object name once it is open, then closes it.
void onPage(QObject*, const QString& name, std::function<void(QDialog*)> act)
{
    // The object passed first is ignored. The act runs later, so locals it captures by reference
    // must live until dialogsClosed() has returned.
    PageAnswers::get().pages.append({ name, std::move(act) });
}

// Matches the whole label exactly and returns null if there is none. Callers click the result
// directly, so the texts they pass must equal those on the page.
QPushButton* studioMediaPagesButton(QWidget* page, const QString& text)
{
    for (auto* candidate : page->findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

QStringList rowTexts(QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Creates missing parent folders. Without a format the suffix decides the file type. The solid
// dark cyan is relied on later, when comparisonSides() recognises the left skin by its colour. A
// failed QVERIFY leaves only this helper, not the test calling it.
void writeImage(const QString& path, const QSize& size, const char* format = nullptr)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path, format));
}

// Sets a file's modification time, so "newest first" is decided by the test.
void age(const QString& path, int secondsAgo)
{
    // The file must be open before its time can be set, and ReadWrite opens it without truncating
    // the picture.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

}  // namespace studiomediapagestest

using namespace studiomediapagestest;

// QDesktopServices calls its handler by slot name with a QUrl, so open() has to be a slot of a
// QObject.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// A top-level widget with the main window's refresh hook.
class RefreshTarget : public QWidget {
    Q_OBJECT
public:
    int refreshed = 0;
public slots:
    void refreshCurrentInstance() { ++refreshed; }
};

class StudioMediaPagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Rebuilt for every test and data row. The temporary folder is declared above it and shared by
    // all of them, so it outlives each instance.
    std::unique_ptr<toolfixtures::Instance> m_instance;
    QueuedPrompts m_prompts;
    RecordingServices m_services;
    FakeShellServices m_shell;

    MinecraftInstance* instance() { return m_instance->instance.get(); }
    QString shots() { return m_instance->game + "/screenshots"; }

private slots:
    void init()
    {
        // The function name and data tag make the folder unique, so files left by one row are not
        // seen by the next.
        m_instance = std::make_unique<toolfixtures::Instance>(m_root.path() + "/" + QTest::currentTestFunction() + "-" +
                                                              QTest::currentDataTag());
        m_prompts.openAnswers.clear();
        m_prompts.saveAnswers.clear();
        m_prompts.textAnswers.clear();
        m_prompts.captions.clear();
        m_prompts.offeredItems.clear();
        m_prompts.proposed.clear();
        // Only the path is chosen here. A test that needs files in it creates the folder by
        // writing them.
        m_services.data = m_root.path() + "/data-" + QTest::currentTestFunction() + QTest::currentDataTag();
        m_shell.data = m_services.data;
        // No account list is available by default, which favoriteWithoutAccount() depends on.
        m_shell.accountList = nullptr;
        StudioPrompts::install(&m_prompts);
        StudioServices::install(&m_services);
        Quorvale::ShellServices::install(&m_shell);
        PageAnswers::get().install();
    }
    // Qt Test also runs this after a failed test. The observer is removed first and the instance
    // is destroyed last, when the fakes can no longer be reached.
    void cleanup()
    {
        PageAnswers::get().uninstall();
        StudioPrompts::install(nullptr);
        StudioServices::install(nullptr);
        Quorvale::ShellServices::install(nullptr);
        m_instance.reset();
    }

    void galleryFavoritesOnly()
    {
        writeImage(shots() + "/old.png", QSize(32, 20));
        writeImage(shots() + "/new.jpg", QSize(32, 20), "JPEG");
        QVERIFY(TestFiles::write(shots() + "/notes.txt"));
        // The PNG becomes 100 seconds older than the JPEG, so "new.jpg" has to come first. The
        // text file must not be listed.
        age(shots() + "/old.png", 100);
        QStringList ticked, unticked;
        onPage(this, "screenshotGallery", [&](QDialog* page) {
            auto* list = page->findChild<QListWidget*>("screenshotList");
            auto* only = page->findChild<QCheckBox*>("favoritesOnly");
            // The list is refilled within setChecked(), so its rows can be read straight
            // afterwards. Nothing is marked as a favorite, hence the empty list while the box is
            // ticked.
            only->setChecked(true);
            ticked = rowTexts(list);
            only->setChecked(false);
            unticked = rowTexts(list);
        });
        gallery(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        QCOMPARE(ticked, QStringList());
        QCOMPARE(unticked, QStringList({ "new.jpg", "old.png" }));
    }

    // The newest a favorite, the oldest not: the view sizes equal items by
    // one of them, so each must say the cell that fits the longest name.
    void galleryCellsFitFavoriteNames()
    {
        writeImage(shots() + "/2026-01-02_10.00.00.png", QSize(32, 20));
        writeImage(shots() + "/2026-01-01_10.00.00.png", QSize(32, 20));
        age(shots() + "/2026-01-01_10.00.00.png", 100);
        QVERIFY(TestFiles::write(instance()->instanceRoot() + "/.quorvale/features.json",
                                 "{\"screenshotFavorites\":[\"2026-01-02_10.00.00.png\"]}"));
        QStringList texts;
        QList<int> shortBy;
        onPage(this, "screenshotGallery", [&](QDialog* page) {
            auto* list = page->findChild<QListWidget*>("screenshotList");
            // Forces the layout now, as the cell rectangles read below are only meaningful after
            // it.
            list->doItemsLayout();
            for (int row = 0; row < list->count(); ++row) {
                texts << list->item(row)->text();
                const QRect cell = list->visualRect(list->model()->index(row, 0));
                // Records by how many pixels the cell is narrower than its text: a text of 180 in
                // a cell of 170 gives 10, and one that fits gives 0.
                shortBy << qMax(0, list->fontMetrics().horizontalAdvance(texts.last()) - cell.width());
            }
        });
        gallery(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        QCOMPARE(texts, QStringList({ "★ 2026-01-02_10.00.00.png", "2026-01-01_10.00.00.png" }));
        QCOMPARE(shortBy, QList<int>({ 0, 0 }));
    }

    void galleryToggleRemovesFirstOccurrence()
    {
        writeImage(shots() + "/a.png", QSize(16, 10));
        writeImage(shots() + "/b.png", QSize(16, 10));
        age(shots() + "/b.png", 100);
        // The name is stored twice on purpose. Toggling a.png removes only its first entry and
        // leaves "x", "a.png", so the star stays. Toggling b.png then appends it, giving "x",
        // "a.png", "b.png".
        QVERIFY(FeatureStore::write(instance()->instanceRoot(), { { "screenshotFavorites", QJsonArray{ "a.png", "x", "a.png" } } }));
        QStringList afterFirst, afterSecond;
        onPage(this, "screenshotGallery", [&](QDialog* page) {
            auto* list = page->findChild<QListWidget*>("screenshotList");
            list->setCurrentRow(0);
            studioMediaPagesButton(page, "TOGGLE FAVORITE")->click();
            afterFirst = rowTexts(list);
            list->setCurrentRow(1);
            studioMediaPagesButton(page, "TOGGLE FAVORITE")->click();
            afterSecond = rowTexts(list);
        });
        gallery(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        QCOMPARE(afterFirst, QStringList({ "★ a.png", "b.png" }));
        QCOMPARE(afterSecond, QStringList({ "★ a.png", "★ b.png" }));
        // The page saves its changes in the background, so the store is read only after they have
        // been written.
        QVERIFY(settleFeatureChanges());
        QCOMPARE(FeatureStore::read(instance()->instanceRoot()).value("screenshotFavorites").toArray(),
                 QJsonArray({ "x", "a.png", "b.png" }));
    }

    void galleryThumbnailsArrive()
    {
        writeImage(shots() + "/shot.png", QSize(1920, 1080));
        QSize iconSize;
        onPage(this, "screenshotGallery", [&](QDialog* page) {
            auto* list = page->findChild<QListWidget*>("screenshotList");
            // The cell is a thumbnail's size with its label from the start,
            // before the picture arrives from the workers.
            QVERIFY(list->visualItemRect(list->item(0)).height() >= 90 + list->fontMetrics().height());
            const auto arrived = [list] {
                // The centre pixel of the 144 by 90 icon turns fully opaque once the picture is
                // there; an empty placeholder would be transparent at that point.
                const QImage shown = list->item(0)->icon().pixmap(144, 90).toImage();
                return !shown.isNull() && qAlpha(shown.pixel(72, 45)) == 255;
            };
            // Keeps the event loop running while waiting, which lets the finished thumbnail reach
            // the list.
            QTRY_VERIFY(arrived());
            iconSize = list->item(0)->icon().availableSizes().value(0);
        });
        gallery(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        // Fitted to a width of 144, a 1920 by 1080 picture would be only 81 high. The icon still
        // has to be the full 90, so that all cells keep one size.
        QCOMPARE(iconSize, QSize(144, 90));
    }

    void galleryViewAndExport()
    {
        writeImage(shots() + "/shot.png", QSize(16, 10));
        const QString existing = m_root.filePath("existing.png");
        QVERIFY(TestFiles::write(existing, "keep"));
        // The first export meets a file that already exists and must be refused. The second gets a
        // name made from the current time, so it is new.
        m_prompts.saveAnswers = { existing, m_root.filePath("exported-" + QString::number(QDateTime::currentMSecsSinceEpoch()) + ".png") };
        ReportRecorder reports;
        // The desktop's viewer is reached through Qt's handler for file addresses.
        UrlRecorder viewer;
        QDesktopServices::setUrlHandler("file", &viewer, "open");
        onPage(this, "screenshotGallery", [&](QDialog* page) {
            auto* list = page->findChild<QListWidget*>("screenshotList");
            studioMediaPagesButton(page, "EXPORT SELECTED")->click();  // no current item: nothing asked
            studioMediaPagesButton(page, "VIEW SELECTED")->click();
            list->setCurrentRow(0);
            studioMediaPagesButton(page, "VIEW SELECTED")->click();
            studioMediaPagesButton(page, "EXPORT SELECTED")->click();
            // The failure's report belongs to the page: answered before it goes.
            QTRY_COMPARE(reports.shown.size(), 1);
            studioMediaPagesButton(page, "EXPORT SELECTED")->click();
        });
        gallery(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        // Must happen before the recorder leaves scope, or Qt would keep a handler pointing at a
        // destroyed object.
        QDesktopServices::unsetUrlHandler("file");
        // Two clicks on the view button give one address, since the first came before a row was
        // selected. In the same way three export clicks gave two questions.
        QCOMPARE(viewer.urls, QList<QUrl>({ QUrl::fromLocalFile(shots() + "/shot.png") }));
        QCOMPARE(m_prompts.captions, QStringList({ "Export screenshot", "Export screenshot" }));
        QCOMPARE(m_prompts.proposed, QStringList({ "shot.png", "shot.png" }));
        QCOMPARE(reports.shown, QList<QStringList>({ { "Export failed", "Choose a new destination file." } }));
        QCOMPARE(TestFiles::read(existing), QByteArray("keep"));
    }

    void privacyEditorSideLimit_data()
    {
        // The limit is inclusive: a side of 8192 pixels opens the editor and 8193 does not.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("opens");
        QTest::newRow("8192") << 8192 << true;
        QTest::newRow("8193") << 8193 << false;
    }
    void privacyEditorSideLimit()
    {
        QFETCH(int, width);
        QFETCH(bool, opens);
        // Two pixels of height are enough to test the width and keep the picture small in memory.
        writeImage(shots() + "/wide.png", QSize(width, 2));
        m_prompts.openAnswers = { shots() + "/wide.png" };
        bool opened = false;
        QObject guard;
        // The refused row registers no act, so "opened" can become true only where the page is
        // expected.
        if (opens)
            onPage(&guard, "screenshotPrivacyEditor", [&](QDialog*) { opened = true; });
        privacyEditor(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        QCOMPARE(opened, opens);
    }

    void privacyEditorSavesPngWithoutText()
    {
        QImage source(200, 100, QImage::Format_RGB32);
        source.fill(Qt::white);
        // PNG files can carry text beside the pixels. This entry must not reach the copy, or
        // blacking out the picture would still leave it readable.
        source.setText("Description", "base at 100 64 200");
        QDir().mkpath(shots());
        QVERIFY(source.save(shots() + "/secret.png"));
        m_prompts.openAnswers = { shots() + "/secret.png" };
        // The name ends in .jpg on purpose: the copy has to be written as PNG whatever suffix was
        // chosen.
        const QString target = m_root.filePath("copy.jpg");
        m_prompts.saveAnswers = { target };
        onPage(this, "screenshotPrivacyEditor", [&](QDialog* page) {
            auto* canvas = page->findChild<PrivacyCanvas*>("privacyCanvas");
            // A drag from corner to corner covers the whole displayed picture.
            const QPointF far(canvas->width() - 1, canvas->height() - 1);
            // Sent directly: QTest reads a press at (0, 0) as the centre, and
            // its moves carry no held button.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, {});
            QApplication::sendEvent(canvas, &press);
            QMouseEvent move(QEvent::MouseMove, far, far, Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(canvas, &move);
            // QRect's two-point constructor includes both corners, so a canvas of width w gives a
            // selection from 0 to w - 1, exactly w pixels wide.
            QCOMPARE(canvas->selection, QRect(QPoint(0, 0), far.toPoint()));
            studioMediaPagesButton(page, "BLACK OUT SELECTION")->click();
            // Applying the black-out also clears the selection, so a second click would not repeat
            // it.
            QVERIFY(canvas->selection.isNull());
            studioMediaPagesButton(page, "SAVE REDACTED COPY")->click();
        });
        privacyEditor(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        // The suggested file lies beside the source under a new name, so accepting the suggestion
        // does not overwrite the original.
        QCOMPARE(m_prompts.proposed, QStringList({ shots() + "/redacted.png" }));
        QImageReader reader(target);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.textKeys(), QStringList());
        const QImage written = reader.read();
        // The first and the last pixel of the 200 by 100 source are both black, which shows that
        // the selection was scaled from the canvas to the full picture.
        QCOMPARE(written.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(written.pixel(199, 99), qRgb(0, 0, 0));
    }

    void worldsOffered()
    {
        QDir().mkpath(m_instance->game + "/saves/World");
        QDir().mkpath(m_root.filePath("outside"));
        // Neither a link to a folder nor a plain file in saves counts as a world. The fake picks
        // "World", and the save question that follows is cancelled because its queue is empty.
        QVERIFY(QFile::link(m_root.filePath("outside"), m_instance->game + "/saves/Linked"));
        QVERIFY(TestFiles::write(m_instance->game + "/saves/stray.txt"));
        worldShortcut(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        QCOMPARE(m_prompts.offeredItems, QList<QStringList>({ { "World" } }));
    }

    // Name and Exec follow different escaping rules. In Name only the backslash is doubled. In
    // Exec a quote, backtick, dollar or backslash first gets a backslash, and then every backslash
    // is doubled: $HOME becomes \$HOME and then \\$HOME. A percent sign is doubled, since a single
    // one starts a field code.
    void worldShortcutFile_data()
    {
        QTest::addColumn<QString>("world");
        QTest::addColumn<QByteArray>("nameValue");
        QTest::addColumn<QByteArray>("worldWord");
        QTest::newRow("quotes") << "say \"hi\"" << QByteArray("say \"hi\"") << QByteArray(R"("say \\"hi\\"")");
        QTest::newRow("backticks") << "`id`" << QByteArray("`id`") << QByteArray(R"("\\`id\\`")");
        QTest::newRow("dollar") << "$HOME" << QByteArray("$HOME") << QByteArray(R"("\\$HOME")");
        QTest::newRow("percent") << "50%" << QByteArray("50%") << QByteArray(R"("50%%")");
        // One backslash ends up as four in Exec: quoting turns it into two, and the string
        // escaping doubles those again.
        QTest::newRow("backslash") << "a\\b" << QByteArray(R"(a\\b)") << QByteArray(R"("a\\\\b")");
    }
    void worldShortcutFile()
    {
        QFETCH(QString, world);
        QFETCH(QByteArray, nameValue);
        QFETCH(QByteArray, worldWord);
        QVERIFY(QDir().mkpath(m_instance->game + "/saves/" + world));
        const QString target = m_root.filePath(QString("shortcut-%1.desktop").arg(QTest::currentDataTag()));
        m_prompts.saveAnswers = { target };
        worldShortcut(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        QCOMPARE(m_prompts.captions, QStringList({ "World shortcut", "Save world shortcut" }));
        // The suggested file name uses the world's name as it is, without the escaping applied
        // inside the file.
        QVERIFY(m_prompts.proposed.value(0).endsWith("/" + world + ".desktop"));
        const QByteArray program = QCoreApplication::applicationFilePath().toUtf8();
        QCOMPARE(TestFiles::read(target), "[Desktop Entry]\nType=Application\nName=Quorvale - " + nameValue + "\nExec=\"" +
                                              program + "\" --launch \"" + instance()->id().toUtf8() + "\" --world " +
                                              worldWord + "\nIcon=org.quorvale.QuorvaleLauncher\nTerminal=false\n");
        // Qt stores the owner, user, group and other permissions in one hex digit each. The mask
        // drops the owner digit, and the expected flags add up to 0x0744.
        QCOMPARE(QFileInfo(target).permissions() & 0x0777, QFileDevice::ExeUser | QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    void worldShortcutFailures_data()
    {
        QTest::addColumn<QString>("world");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reportText");
        // A line feed would end the entry's line in the shortcut file, so such a name is refused
        // and the report shows the name itself.
        QTest::newRow("line feed in the name") << "two\nlines" << "ok.desktop" << "two\nlines";
        // The folder "missing" is never created, so the file cannot be opened and the report shows
        // its full path.
        QTest::newRow("save file does not open") << "World" << "missing/x.desktop" << "missing/x.desktop";
    }
    void worldShortcutFailures()
    {
        QFETCH(QString, world);
        QFETCH(QString, target);
        QFETCH(QString, reportText);
        QVERIFY(QDir().mkpath(m_instance->game + "/saves/" + world));
        m_prompts.saveAnswers = { m_root.filePath(target) };
        ReportRecorder reports;
        worldShortcut(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        // In the first row the expected text equals the world's name and is used as it is. In the
        // second it is a relative path that still has to be placed under the temporary folder.
        const QString shownText = world == reportText ? reportText : m_root.filePath(reportText);
        QCOMPARE(reports.shown, QList<QStringList>({ { "Shortcut failed", shownText } }));
        QVERIFY(!QFile::exists(m_root.filePath(target)));
    }

    void coverWrittenAndRefreshed()
    {
        writeImage(m_root.filePath("cover-source.png"), QSize(1000, 1000));
        m_prompts.openAnswers = { m_root.filePath("cover-source.png") };
        RefreshTarget window;
        // The refresh reaches the window from outside the tool, which is started with a null
        // parent, so the window has to exist and be shown beforehand.
        window.show();
        // Through the dispatcher, as the studio opens tool 45.
        Quorvale::runFeature(installedStudioContext(), 45, nullptr, instance());
        QVERIFY(dialogsClosed());
        QCOMPARE(window.refreshed, 0);  // queued: after the tool has returned
        QTRY_COMPARE(window.refreshed, 1);
        // The square source is enlarged by 1.92 in both directions, from 1000 to 1920. It keeps
        // its shape and is not cropped.
        QCOMPARE(QImageReader(instance()->instanceRoot() + "/.quorvale/cover.png").size(), QSize(1920, 1920));
    }

    void coverTooLarge()
    {
        // The width of 3000 is within the limit and only the height of 9000 exceeds 8192, so the
        // check has to cover both sides.
        writeImage(m_root.filePath("tall.png"), QSize(3000, 9000));
        m_prompts.openAnswers = { m_root.filePath("tall.png") };
        ReportRecorder reports;
        instanceCover(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        QCOMPARE(reports.shown, QList<QStringList>({ { "Cover too large", "Choose an image up to 8192 pixels per side." } }));
        QVERIFY(!QFile::exists(instance()->instanceRoot() + "/.quorvale/cover.png"));
    }

    void worldThumbnailAfterSnapshot()
    {
        QDir().mkpath(m_instance->game + "/saves/World");
        writeImage(m_root.filePath("thumb.png"), QSize(200, 100));
        m_prompts.openAnswers = { m_root.filePath("thumb.png") };
        worldThumbnail(installedStudioContext(), nullptr, instance());
        QVERIFY(dialogsClosed());
        // The fake reports the backup as successful at once, which lets the page go on to write
        // the icon.
        QCOMPARE(m_services.backups, 1);
        // The 200 by 100 picture has to end up square, at the 64 by 64 size Minecraft uses for
        // world icons.
        QCOMPARE(QImage(m_instance->game + "/saves/World/icon.png").size(), QSize(64, 64));
    }

    void worldManagerOpensWorldsPage()
    {
        worldManager(installedStudioContext(), nullptr, instance());
        // This tool opens no page of its own. It passes the page's name to the services, so there
        // is no dialog to wait for.
        QCOMPARE(m_services.shownPages, QStringList({ "worlds" }));
    }

    void favoriteNames_data()
    {
        // A refused name leaves the favorites list empty. The limit is inclusive at 80 characters,
        // and names that could lead to another folder are refused.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        QTest::newRow("80 characters") << QString(80, 'a') << true;
        QTest::newRow("81 characters") << QString(81, 'a') << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("two dots") << ".." << false;
        QTest::newRow("cancelled") << QString() << false;
    }
    void favoriteNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, stored);
        writeImage(m_root.filePath("skin.png"), QSize(64, 64));
        m_prompts.openAnswers = { m_root.filePath("skin.png") };
        // The cancelled row has a null name and queues nothing, which QueuedPrompts answers as a
        // cancel.
        if (!name.isNull())
            m_prompts.textAnswers = { name };
        QStringList listed;
        onPage(this, "skinStudio", [&](QDialog* page) {
            studioMediaPagesButton(page, "ADD FAVORITE SKIN")->click();
            listed = rowTexts(page->findChild<QListWidget*>("skinFavorites"));
        });
        skinStudio(installedStudioContext(), nullptr, 44);
        QVERIFY(dialogsClosed());
        // The name suggested to the user is the chosen file's name without its suffix, "skin" for
        // skin.png.
        QCOMPARE(m_prompts.proposed, QStringList({ "skin" }));
        QCOMPARE(listed, stored ? QStringList({ name + ".png" }) : QStringList());
    }

    // Filled as it is built; a screen reader's bridge lays the rows out then.
    void favoriteRowsAskedForBeforeShowAreAsTallAsTheirItems()
    {
        const QString folder = m_services.data + "/account-skins/favorites";
        writeImage(folder + "/beta.png", QSize(64, 64));
        writeImage(folder + "/Alpha.png", QSize(64, 64));
        // The page is built by the lambda but not shown, so the rows are asked for while it is
        // still being set up.
        const auto rows = studiofixtures::rowsAfterAnEarlyAsk(
            [] { return buildSkinStudio(installedStudioContext(), nullptr, 44); }, "skinFavorites");
        // A height of zero would let the comparison below pass without testing anything.
        QVERIFY(rows.tall > 0);
        QVERIFY2(rows.pitch >= rows.tall, qPrintable(QString("rows %1 apart, items %2 tall").arg(rows.pitch).arg(rows.tall)));
    }

    void favoriteNameExistsAndOrder()
    {
        const QString folder = m_services.data + "/account-skins/favorites";
        writeImage(folder + "/beta.png", QSize(64, 64));
        // Written after beta.png and in the older 64 by 32 size, it must still be listed, and
        // listed first.
        writeImage(folder + "/Alpha.png", QSize(64, 32));
        writeImage(m_root.filePath("skin.png"), QSize(64, 64));
        const QByteArray before = TestFiles::read(folder + "/beta.png");
        m_prompts.openAnswers = { m_root.filePath("skin.png") };
        m_prompts.textAnswers = { "beta" };
        ReportRecorder reports;
        QStringList listed;
        onPage(this, "skinStudio", [&](QDialog* page) {
            listed = rowTexts(page->findChild<QListWidget*>("skinFavorites"));
            studioMediaPagesButton(page, "ADD FAVORITE SKIN")->click();
            // The report belongs to the page, so the act waits for it here. Once the act returns,
            // the page is accepted and closed.
            QTRY_COMPARE(reports.shown.size(), 1);
        });
        skinStudio(installedStudioContext(), nullptr, 44);
        QVERIFY(dialogsClosed());
        QCOMPARE(listed, QStringList({ "Alpha.png", "beta.png" }));
        QCOMPARE(reports.shown, QList<QStringList>({ { "Name exists", "Choose a different favorite name." } }));
        // Comparing the bytes shows that the refused name did not overwrite the existing favorite.
        QCOMPARE(TestFiles::read(folder + "/beta.png"), before);
    }

    void favoriteWithoutAccount()
    {
        writeImage(m_services.data + "/account-skins/favorites/one.png", QSize(64, 64));
        ReportRecorder reports;
        onPage(this, "skinStudio", [&](QDialog* page) {
            page->findChild<QListWidget*>("skinFavorites")->setCurrentRow(0);
            studioMediaPagesButton(page, "USE FAVORITE AS LOCAL PROFILE PREVIEW")->click();
            QTRY_COMPARE(reports.shown.size(), 1);
        });
        skinStudio(installedStudioContext(), nullptr, 44);
        QVERIFY(dialogsClosed());
        QCOMPARE(reports.shown.value(0).value(0), QString("Skin import failed"));
        // Only the title is fixed. The text depends on the cause, so it is enough that there is
        // one.
        QVERIFY(!reports.shown.value(0).value(1).isEmpty());
    }

    void comparisonSides()
    {
        writeImage(m_root.filePath("left.png"), QSize(64, 64));
        // The two skins differ in colour and also in height, 64 and 32, so the final checks can
        // tell which side shows which.
        QImage right(64, 32, QImage::Format_ARGB32);
        right.fill(Qt::red);
        QVERIFY(right.save(m_root.filePath("right.png")));
        writeImage(m_root.filePath("bad.png"), QSize(10, 10));
        m_prompts.openAnswers = { m_root.filePath("left.png"), m_root.filePath("right.png"), m_root.filePath("bad.png") };
        ReportRecorder reports;
        QImage leftShown, rightShown;
        onPage(this, "skinStudio", [&](QDialog* page) {
            // static_cast does not check the type, so these object names must belong to
            // AccountSkinWidget objects on the page.
            auto* left = static_cast<AccountSkinWidget*>(page->findChild<QWidget*>("skinPreview"));
            auto* second = static_cast<AccountSkinWidget*>(page->findChild<QWidget*>("skinPreviewRight"));
            studioMediaPagesButton(page, "CHOOSE LEFT SKIN")->click();
            studioMediaPagesButton(page, "CHOOSE RIGHT SKIN")->click();
            studioMediaPagesButton(page, "CHOOSE RIGHT SKIN")->click();  // invalid: the right side stays
            QTRY_COMPARE(reports.shown.size(), 1);
            // The pictures are copied out while the page is open, because its widgets may be gone
            // by the time the checks run.
            leftShown = left->model->image();
            rightShown = second->model->image();
        });
        skinStudio(installedStudioContext(), nullptr, 43);
        QVERIFY(dialogsClosed());
        QCOMPARE(reports.shown, QList<QStringList>({ { "Invalid skin", "Choose a 64×64 or 64×32 Minecraft skin." } }));
        QCOMPARE(leftShown.pixelColor(10, 10), QColor(Qt::darkCyan));
        QCOMPARE(rightShown.pixelColor(10, 10), QColor(Qt::red));
    }

    void lightingFlatChangesNothing()
    {
        onPage(this, "skinStudio", [&](QDialog* page) {
            auto* preview = static_cast<AccountSkinWidget*>(page->findChild<QWidget*>("skinPreview"));
            // Without the GL view the sliders have nothing to light. Moving them must simply have
            // no effect.
            QVERIFY(!preview->glView);  // offscreen: the flat picture
            page->findChild<QSlider*>("skinBrightness")->setValue(40);
            page->findChild<QSlider*>("skinLightDirection")->setValue(-90);
        });
        skinStudio(installedStudioContext(), nullptr, 42);
        QVERIFY(dialogsClosed());
    }

    // The memory text is passed in, so the result does not depend on the machine. 700000 kB is
    // about 683 MiB, which still allows 512. With no text the box also shows 512, but applying is
    // refused.
    void memoryApply_data()
    {
        QTest::addColumn<QString>("meminfo");
        QTest::addColumn<int>("spinValue");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("683 MiB allows 512") << "MemAvailable: 700000 kB" << 512 << false << "applied";
        QTest::newRow("nothing readable") << QString() << 512 << false << "Not enough available RAM";
        QTest::newRow("running instance") << "MemAvailable: 12000000 kB" << 4096 << true << "Stop Minecraft first";
    }
    void memoryApply()
    {
        QFETCH(QString, meminfo);
        QFETCH(int, spinValue);
        QFETCH(bool, running);
        QFETCH(QString, outcome);
        instance()->setRunning(running);
        ReportRecorder reports;
        int shownValue = 0;
        onPage(this, "memoryAllocation", [&](QDialog* page) {
            shownValue = page->findChild<QSpinBox*>("maxMemory")->value();
            studioMediaPagesButton(page, "APPLY TO STOPPED INSTANCE")->click();
            // A successful apply closes the page. If it is still visible the change was refused,
            // so the act waits for the report and then closes the page itself.
            if (page->isVisible()) {
                QTRY_COMPARE(reports.shown.size(), 1);
                page->reject();
            }
        });
        memorySuggestions(nullptr, instance(), meminfo);
        QVERIFY(dialogsClosed());
        // Undoes the running state before the instance is destroyed in cleanup().
        instance()->setRunning(false);
        QCOMPARE(shownValue, spinValue);
        const auto settings = instance()->settings();
        if (outcome == "applied") {
            QVERIFY(reports.shown.isEmpty());
            QCOMPARE(settings->get("OverrideMemory").toBool(), true);
            // The minimum is written along with the maximum, and in the applied row both are 512.
            QCOMPARE(settings->get("MinMemAlloc").toInt(), 512);
            QCOMPARE(settings->get("MaxMemAlloc").toInt(), spinValue);
        } else {
            QCOMPARE(reports.shown.value(0).value(0), outcome);
            // A refusal must leave the settings untouched, so the override flag stays off.
            QCOMPARE(settings->get("OverrideMemory").toBool(), false);
        }
    }

    void presetTable()
    {
        QStringList competitive;
        onPage(this, "presetComparison", [&](QDialog* page) {
            auto* table = page->findChild<QTableWidget*>("presetTable");
            // Collects column 2 from top to bottom, so the comparison at the end checks the number
            // and order of the rows as well as their values.
            for (int row = 0; row < table->rowCount(); ++row)
                competitive << table->item(row, 2)->text();
            QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsEditable));
            // Tab leaves the table for the dialog's button instead of circling its cells.
            table->setFocus(Qt::TabFocusReason);
            QTest::keyClick(table, Qt::Key_Tab);
            QCOMPARE(page->focusWidget(), page->findChild<QPushButton*>("quorvaleToolDone"));
        });
        presetComparison(nullptr, instance());
        QVERIFY(dialogsClosed());
        // The last two rows read "Unchanged": the preset leaves those settings as they are.
        QCOMPARE(competitive, QStringList({ "8", "5", "2", "0", "0.5", "fast", "false", "false", "Unchanged", "Unchanged" }));
    }

    void ramDashboardShowsReport()
    {
        QString text;
        onPage(this, "ramDashboard", [&](QDialog* page) { text = page->findChild<QPlainTextEdit*>("ramReport")->toPlainText(); });
        ramDashboard(nullptr);
        QVERIFY(dialogsClosed());
        // The figures change from run to run, so only the fixed beginning of the report is
        // compared.
        QVERIFY(text.startsWith("Launcher resident RAM: "));
    }
};

// Widgets are shown in these tests, so the main function made here has to create a QApplication,
// which QTEST_MAIN does when Qt Widgets is in use.
QTEST_MAIN(StudioMediaPagesTest)
#include "StudioMediaPagesTest.moc"

/*
 * Checks the paged settings dialog from outside: the size and place it opens with, which ways of
 * closing it apply the pages, and what Return and Help do. Before each test init() builds a fresh
 * settings object, installs the services that point at it and makes a provider with pages a, b and
 * c; cleanup() takes the installation down again. The pages report into one shared journal, which
 * tests clear after opening the dialog when only later entries matter. The screen size comes from
 * a replaceable function, so a test can choose its screen.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/PageDialog.h"

#include "core/settings/INISettingsObject.h"
#include "support/RecordingPages.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

namespace {

// Qt's message handler is a plain function without user data, so it finds the live LogCapture
// through this pointer; null means nothing is collected.
QStringList* capturedLog = nullptr;

// Messages that don't match are dropped, not passed to the previous handler, so other Qt output is
// silent while this one is installed.
void capture(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (capturedLog && type == QtDebugMsg && message.startsWith(QLatin1String("Paged dialog")))
        capturedLog->append(message);
}

// Collects the dialog's own debug lines while it lives.
struct LogCapture {
    QStringList lines;
    QtMessageHandler previous;
    // The handler goes in before the pointer is set; a message in between finds null and is
    // ignored.
    LogCapture() : previous(qInstallMessageHandler(capture)) { capturedLog = &lines; }
    ~LogCapture()
    {
        // Cleared before lines is destroyed, so the handler can't append to a dead list. Captures
        // must not overlap: a second one would take over the pointer and null it here.
        capturedLog = nullptr;
        qInstallMessageHandler(previous);
    }
};

// setUrlHandler() calls a slot by its name on a QObject, so this needs Q_OBJECT and the slot's
// name must match the string passed there.
class PageDialogUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class PageDialogTest : public QObject {
    Q_OBJECT

public:
    // The offscreen platform's own screen, smaller than both size rules,
    // not the desktop-sized one the other tests get.
    static void initMain() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    TestServices m_services;
    // Declared after m_services, whose address it is given, so it is destroyed first. Optional,
    // because it is installed and removed around each test.
    std::optional<InstanceServices::Scoped> m_installed;
    QStringList m_journal;
    std::unique_ptr<RecordingProvider> m_provider;
    PageDialog::ScreenSize m_realScreen;

    QString configPath() const { return m_dir.filePath("quorvale-launcher.cfg"); }
    // Compares the whole text, case and any ampersand included. The first match wins, and null
    // means that no button carries the text.
    QPushButton* button(PageDialog& dialog, const QString& text)
    {
        for (QPushButton* push : dialog.findChildren<QPushButton*>()) {
            if (push->text() == text)
                return push;
        }
        return nullptr;
    }

private slots:
    // Qt Test runs this once before the first init(), which replaces the function, so the copy
    // kept here is the dialog's own.
    void initTestCase() { m_realScreen = PageDialog::screenSize(); }

    void init()
    {
        QVERIFY(m_dir.isValid());
        // All tests share one directory, so the file a previous test wrote has to go before a
        // settings object is made on the same path.
        QFile::remove(configPath());
        m_global = std::make_unique<INISettingsObject>(configPath());
        m_global->registerSetting("PagedGeometry", "");
        m_global->registerSetting("Marker", "");
        // The assignment above destroyed the previous test's settings object, so this pointer is
        // renewed before the services are installed.
        m_services.global = m_global.get();
        m_installed.emplace(&m_services);
        m_journal.clear();
        m_provider = std::make_unique<RecordingProvider>(QStringList{ "a", "b", "c" }, &m_journal);
        // A fixed screen, large enough for the full size, keeps results independent of the
        // platform's screen. Tests that need the real one put m_realScreen back.
        PageDialog::screenSize() = [] { return std::optional<QSize>(QSize(1920, 1040)); };
    }
    void cleanup()
    {
        // The function is shared state that outlives a test, so a screen chosen by one test would
        // otherwise stay in place.
        PageDialog::screenSize() = m_realScreen;
        m_installed.reset();
    }

    void sizeRule_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080 with a panel") << QSize(1920, 1040) << QSize(980, 650) << QSize(1160, 800);
        // Each side is capped by the screen on its own: a minimum of 980x650 and a size of
        // 1160x800 both come down to 900x600.
        QTest::newRow("900x600") << QSize(900, 600) << QSize(900, 600) << QSize(900, 600);
    }
    void sizeRule()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, minimum);
        QFETCH(QSize, size);
        // Set before the dialog is made, since its size is read without showing it. The screen is
        // captured by value because the lambda stays installed until cleanup(), after this
        // function's locals are gone.
        PageDialog::screenSize() = [screen] { return std::optional<QSize>(screen); };
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        QCOMPARE(dialog.minimumSize(), minimum);
        QCOMPARE(dialog.size(), size);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    }

    void offscreenScreen()
    {
        PageDialog::screenSize() = m_realScreen;
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        // The offscreen platform's one screen is smaller than both rules.
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QCOMPARE(screen.width(), 800);
        // Only the width is fixed at 800; the height is read from the platform. A screen 600 high
        // gives 800x600 for both checks, one 800 high gives 800x650 and 800x800.
        QCOMPARE(dialog.minimumSize(), QSize(800, std::min(screen.height(), 650)));
        QCOMPARE(dialog.size(), QSize(800, std::min(screen.height(), 800)));
    }

    // Shown, the whole frame lies inside the screen's available area, even
    // when a stored place would put it past the bottom.
    void shownFrameStaysOnScreen()
    {
        PageDialog::screenSize() = m_realScreen;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        {
            QWidget other;
            // Starts about 100 pixels above the bottom edge and is 400 high, so the stored
            // rectangle reaches some 300 pixels below the screen.
            other.setGeometry(area.left() + 20, area.bottom() - 100, 500, 400);
            // The setting holds the Base64 text of saveGeometry(), so a plain widget can stand in
            // for an earlier dialog.
            m_global->set("PagedGeometry", QString::fromUtf8(other.saveGeometry().toBase64()));
        }
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Handles what is still queued after the window is exposed, so the frame is read in its
        // final place.
        QCoreApplication::processEvents();
        const QRect frame = dialog.frameGeometry();
        const QString where = QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                  .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                  .arg(area.width()).arg(area.height());
        QVERIFY2(frame.top() >= area.top() && frame.bottom() <= area.bottom(), qPrintable(where));
        // The offscreen screen is narrower than the minimum width with a frame.
        QVERIFY2((frame.left() >= area.left() && frame.right() <= area.right()) || dialog.width() == dialog.minimumWidth(),
                 qPrintable(where));
        // Fitting the screen must not be reached by shrinking the dialog below its minimum.
        QVERIFY(dialog.height() >= dialog.minimumHeight());
    }

    // The stored rectangle is 500x400, yet the dialog opens at 1160x800: only the place is taken
    // over.
    void storedGeometryKeepsPositionOnly()
    {
        QPoint stored;
        {
            QWidget other;
            other.setGeometry(37, 41, 500, 400);
            m_global->set("PagedGeometry", QString::fromUtf8(other.saveGeometry().toBase64()));
            // Taken from pos(), which counts a window frame, while setGeometry() places the area
            // inside it; the dialog is compared by pos() too.
            stored = other.pos();
        }
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        QCOMPARE(dialog.pos(), stored);
        QCOMPARE(dialog.size(), QSize(1160, 800));
    }

    void saveChangesApplies()
    {
        LogCapture log;
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        QSignalSpy applied(&dialog, &PageDialog::applied);
        dialog.show();
        button(dialog, "SAVE CHANGES")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(applied.count(), 1);
        QVERIFY(m_journal.contains("apply:a") && m_journal.contains("apply:b") && m_journal.contains("apply:c"));
        QVERIFY(!m_global->get("PagedGeometry").toString().isEmpty());
        // The setting must have reached the file as well, not just the object in memory.
        QVERIFY(TestFiles::read(configPath()).contains("PagedGeometry="));
        // The whole list is compared, so the order counts: approval comes after the request, and
        // the geometry is saved only after approval.
        QCOMPARE(log.lines, (QStringList{ "Paged dialog close requested", "Paged dialog close approved",
                                          "Paged dialog geometry saved" }));
        QVERIFY(button(dialog, "SAVE CHANGES")->property("primary").toBool());
    }

    void refusingPageKeepsOpen_data()
    {
        QTest::addColumn<bool>("titleBar");
        QTest::newRow("save changes") << false;
        QTest::newRow("title bar") << true;
    }
    void refusingPageKeepsOpen()
    {
        QFETCH(bool, titleBar);
        // Must be set before the dialog is made, so that page b already refuses when the pages are
        // built.
        m_provider->build = [](RecordingPage* page) { page->accepts = page->id() != "b"; };
        LogCapture log;
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        QSignalSpy applied(&dialog, &PageDialog::applied);
        dialog.show();
        m_journal.clear();
        if (titleBar)
            dialog.close();
        else
            button(dialog, "SAVE CHANGES")->click();
        QVERIFY(dialog.isVisible());
        // Applying stops at the first refusal: a is applied, b is asked and refuses, c is never
        // asked.
        QCOMPARE(m_journal, (QStringList{ "apply:a", "apply:b" }));
        QCOMPARE(applied.count(), 0);
        QVERIFY(m_global->get("PagedGeometry").toString().isEmpty());
        QCOMPARE(log.lines, QStringList{ "Paged dialog close requested" });
    }

    void titleBarCloseApproved()
    {
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        QSignalSpy applied(&dialog, &PageDialog::applied);
        dialog.show();
        QVERIFY(dialog.close());
        // The result is Rejected although the pages were applied, so callers have to go by the
        // applied signal, not by the result.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(applied.count(), 1);
        QVERIFY(m_journal.contains("apply:c"));
        QVERIFY(!m_global->get("PagedGeometry").toString().isEmpty());
    }

    void closeAndEscapeApplyNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("CLOSE") << false;
        QTest::newRow("Escape") << true;
    }
    void closeAndEscapeApplyNothing()
    {
        QFETCH(bool, escape);
        m_global->set("PagedGeometry", "earlier");
        // The whole file is compared afterwards, so any write during opening or closing shows, not
        // only a changed geometry.
        const QByteArray before = TestFiles::read(configPath());
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        QSignalSpy applied(&dialog, &PageDialog::applied);
        dialog.show();
        m_journal.clear();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            button(dialog, "CLOSE")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!m_journal.join(",").contains("apply:"));
        QCOMPARE(applied.count(), 0);
        QCOMPARE(TestFiles::read(configPath()), before);
    }

    void returnInFieldNeitherSavesNorCloses()
    {
        QLineEdit* field = nullptr;
        // Captures field by reference, so it is filled in when page a is built; the check further
        // down proves that this has happened.
        m_provider->build = [&field](RecordingPage* page) {
            if (page->id() != "a")
                return;
            auto* layout = new QVBoxLayout(page);
            field = new QLineEdit(page);
            layout->addWidget(field);
        };
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        dialog.show();
        QVERIFY(field);
        field->setFocus();
        m_journal.clear();
        // In a QDialog, Return in a line edit can click a default button, which here would save or
        // close.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(!m_journal.join(",").contains("apply:"));
    }

    void helpWithoutTopicOpensNothing()
    {
        PageDialogUrlRecorder recorder;
        // Both web schemes are caught, so a link would land in the recorder instead of opening a
        // browser.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        QDesktopServices::setUrlHandler("http", &recorder, "open");
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        dialog.show();
        button(dialog, "Help")->click();
        // Handlers are global to the process. They are removed before the checks, because a
        // failing QVERIFY returns at once and would skip anything after it.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        QVERIFY(recorder.opened.isEmpty());
        QVERIFY(dialog.isVisible());
    }

    void pagesBecomeCards()
    {
        m_provider->build = [](RecordingPage* page) {
            auto* layout = new QVBoxLayout(page);
            layout->addWidget(new QGroupBox("&Java", page));
            layout->addWidget(new QGroupBox("Memory", page));
            layout->addStretch();
        };
        PageDialog dialog(m_provider.get(), { installedUiServices().instances });
        for (RecordingPage* page : m_provider->made)
            QVERIFY(page->findChild<QWidget*>("quorvaleSettingsDeck"));
    }
};

// Calls initMain() before it creates the application, which is when Qt reads the platform name.
QTEST_MAIN(PageDialogTest)
#include "PageDialogTest.moc"

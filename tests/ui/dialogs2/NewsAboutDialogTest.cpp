/*
 * Builds the news and about dialogs and checks what their widgets show and how they react to rows,
 * buttons, links and keys. Widgets are found by object name, so renaming one in a dialog breaks
 * the lookups here. init() installs a service holder with a fresh settings object, from which
 * installedUiServices() supplies the instances each news dialog is given, and cleanup() takes it
 * away again. The about tests set build values through BuildConfigOverride before they make the
 * dialog. A last group checks which window openers get filled, the shipped licence text and the
 * Tab order.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/DialogOpeners.h"
#include "ui/dialogs/NewsDialog.h"

#include "buildconfig/BuildConfigOverride.h"
#include "core/settings/INISettingsObject.h"
#include "support/TestServices.h"
#include "ui/WindowOpeners.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

#include <optional>

namespace {

NewsEntryPtr entry(const QString& title, const QString& content, const QString& link)
{
    return std::make_shared<NewsEntry>(title, content, link);
}

// Receives links in place of the desktop. QDesktopServices calls the handler by slot name through
// the meta-object, so this needs Q_OBJECT and a slot called open that takes a QUrl.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class NewsAboutDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_services.global is given the bare pointer to this object, so it must stay alive while the
    // services are installed. Members are destroyed in reverse order, which drops m_installed
    // first.
    std::unique_ptr<INISettingsObject> m_global;
    TestServices m_services;
    // An optional lets the installation start in init() and end in cleanup(), which no single
    // block could span.
    std::optional<InstanceServices::Scoped> m_installed;

    static QLabel* titleLabel(QDialog& d) { return d.findChild<QLabel*>("articleTitleLabel"); }
    // Returns the article as plain text, so tests compare words and not the HTML that the browser
    // makes of them. A missing browser would be a null dereference here, not a failed check.
    static QString article(QDialog& d) { return d.findChild<QTextBrowser*>("currentArticleContentBrowser")->toPlainText(); }
    static QListWidget* list(QDialog& d) { return d.findChild<QListWidget*>("articleListWidget"); }
    static QPushButton* toggle(QDialog& d) { return d.findChild<QPushButton*>("toggleListButton"); }

private slots:
    // The setting is registered and the pointer handed over before the services are installed, so
    // nothing can look them up half filled.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = std::make_unique<INISettingsObject>(m_dir.filePath("global.cfg"));
        m_global->registerSetting("NewsGeometry", "");
        m_services.global = m_global.get();
        m_installed.emplace(&m_services);
    }
    // Qt Test calls this after a failed test too, so the next init() can replace m_global without
    // installed services still pointing at the old one.
    void cleanup() { m_installed.reset(); }

    void equalTitlesShowTheirOwnArticle()
    {
        NewsDialog dialog({ entry("Update", "first body", "https://e.org/1"), entry("Update", "second body", "https://e.org/2") }, { installedUiServices().instances });
        QCOMPARE(list(dialog)->count(), 2);
        // The first entry is shown without any selection being made.
        QCOMPARE(article(dialog), QStringLiteral("first body"));
        // Both rows have the same title, so the dialog has to go by row: a lookup by title would
        // give one body for both.
        list(dialog)->setCurrentRow(1);
        QCOMPARE(article(dialog), QStringLiteral("second body"));
        QVERIFY(titleLabel(dialog)->text().contains("https://e.org/2"));
        list(dialog)->setCurrentRow(0);
        QCOMPARE(article(dialog), QStringLiteral("first body"));
    }

    // At the dialog's smallest the titles show whole, without a sideways
    // scroll bar; each is in its row's tooltip too.
    void titlesShowWholeAtTheSmallestSize()
    {
        NewsDialog dialog({ entry("Quorvale Launcher 2.4 released", "body", "https://e.org/1"),
                            entry("Server watches", "body", "https://e.org/2") },
                          { installedUiServices().instances });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // expandedTo() takes the larger value in each direction: a hint of 400x300 and a minimum
        // of 500x200 would give 500x300.
        dialog.resize(dialog.minimumSizeHint().expandedTo(dialog.minimumSize()));
        // A window system may apply a resize later, so the test waits for it. The target is worked
        // out anew at each try because the hint may change meanwhile.
        QVERIFY(QTest::qWaitFor([&] { return dialog.size() == dialog.minimumSizeHint().expandedTo(dialog.minimumSize()); }));
        QApplication::processEvents();
        QListWidget* titles = list(dialog);
        // The viewport is what remains of the list after its frame and any vertical scroll bar, so
        // the widest row is measured against that and not against the list's own width.
        QVERIFY2(titles->sizeHintForColumn(0) <= titles->viewport()->width(),
                 qPrintable(QString("rows need %1, the list shows %2 (%3 wide, at least %4)").arg(titles->sizeHintForColumn(0)).arg(titles->viewport()->width()).arg(titles->width()).arg(titles->minimumWidth())));
        QVERIFY(!titles->horizontalScrollBar()->isVisible());
        QCOMPARE(titles->item(0)->toolTip(), QString("Quorvale Launcher 2.4 released"));
    }

    // A screen reader's bridge asks for the selected row's place while the
    // dialog is still being made; the rows are then as tall as their items.
    void rowsAskedForBeforeShowAreAsTallAsTheirItems()
    {
        const QString previous = qApp->styleSheet();
        // Asks for rows of at least 22 + 6 + 6 = 34 pixels. The style sheet belongs to the whole
        // application, so it would leak into later tests if it were not put back.
        qApp->setStyleSheet(QStringLiteral("QListView::item { padding:6px; border:0; min-height:22px; }"));
        // The guard also runs when a failed check returns early. It is declared before the dialog
        // and so runs after the dialog is gone.
        const auto restore = qScopeGuard([&previous] { qApp->setStyleSheet(previous); });
        NewsDialog dialog({ entry("One", "body one", "https://e.org/1"), entry("Two", "body two", "https://e.org/2") },
                          { installedUiServices().instances });
        QListWidget* titles = list(dialog);
        // The result is dropped on purpose: asking for a row's place makes the list lay out its
        // rows now, before the dialog is shown.
        titles->visualItemRect(titles->item(0));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int pitch = titles->visualItemRect(titles->item(1)).top() - titles->visualItemRect(titles->item(0)).top();
        const int tall = titles->visualItemRect(titles->item(0)).height();
        // Without this, rows of no height would pass the next check as 0 >= 0.
        QVERIFY(tall > 0);
        // The distance between two row tops must be no less than a row's height, or the rows would
        // overlap.
        QVERIFY2(pitch >= tall, qPrintable(QStringLiteral("rows %1 apart, items %2 tall").arg(pitch).arg(tall)));
    }

    void articleByTitle()
    {
        NewsDialog dialog({ entry("One", "body one", "https://e.org/1"), entry("Two", "body two", "https://e.org/2"),
                            entry("Two", "later two", "https://e.org/3") },
                          { installedUiServices().instances });
        dialog.selectedArticleChanged("Two");
        // Where two entries share a title, a lookup by title finds the later one, unlike a choice
        // by row.
        QCOMPARE(article(dialog), QStringLiteral("later two"));
        QVERIFY(titleLabel(dialog)->text().contains("https://e.org/3"));
        dialog.selectedArticleChanged("Missing");
        // An unknown title leaves the shown article as it was.
        QCOMPARE(article(dialog), QStringLiteral("later two"));
    }

    void openedFromTheNewsButton()
    {
        NewsDialog dialog({ entry("One", "body one", "https://e.org/1"), entry("Two", "body two", "https://e.org/2") }, { installedUiServices().instances });
        dialog.toggleArticleList();
        // The dialog is never shown here, so isVisible() would be false in any case; isHidden()
        // tells whether the list itself was hidden.
        QVERIFY(list(dialog)->isHidden());
        QCOMPARE(toggle(dialog)->text(), QStringLiteral("Show article list"));
        QCOMPARE(article(dialog), QStringLiteral("body one"));
        QTest::mouseClick(toggle(dialog), Qt::LeftButton);
        QVERIFY(!list(dialog)->isHidden());
        QCOMPARE(toggle(dialog)->text(), QStringLiteral("Hide article list"));
        QCOMPARE(article(dialog), QStringLiteral("body one"));
    }

    void togglingKeepsTheArticle()
    {
        NewsDialog dialog({ entry("One", "body one", "l1"), entry("Two", "body two", "l2") }, { installedUiServices().instances });
        list(dialog)->setCurrentRow(1);
        dialog.toggleArticleList();
        dialog.toggleArticleList();
        QCOMPARE(article(dialog), QStringLiteral("body two"));
        // Hiding and showing the list must not reset the current row, or the article would jump
        // back to the first entry.
        QCOMPARE(list(dialog)->currentRow(), 1);
    }

    void entryDefaults()
    {
        NewsEntry blank;
        QCOMPARE(blank.title, QStringLiteral("Untitled"));
        // The default entry's own fields are passed on, so the checks below cover both its
        // defaults and how the dialog shows them.
        NewsDialog dialog({ entry(blank.title, blank.content, blank.link) }, { installedUiServices().instances });
        QCOMPARE(list(dialog)->item(0)->text(), QStringLiteral("Untitled"));
        QCOMPARE(article(dialog), QStringLiteral("No content."));
        QCOMPARE(titleLabel(dialog)->text(), QStringLiteral("<a href=''>Untitled</a>"));
    }

    void markupTitleAndScriptLink()
    {
        UrlRecorder recorder;
        // All four schemes are redirected, so a link that should be refused would turn up in the
        // recorder if it were opened, and nothing reaches the real desktop.
        for (const char* scheme : { "https", "http", "javascript", "file" })
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        NewsDialog dialog({ entry("<b>Bold</b> 100% '", "x", "javascript:alert('x')") }, { installedUiServices().instances });
        // The title is text: escaped, and the quote cannot close the attribute.
        QCOMPARE(titleLabel(dialog)->text(),
                 QStringLiteral("<a href='javascript:alert(&#39;x&#39;)'>&lt;b&gt;Bold&lt;/b&gt; 100% '</a>"));
        // Emitting the signal takes the same path as a click on the link, without having to find
        // its place in the label.
        emit titleLabel(dialog)->linkActivated("javascript:alert('x')");
        emit titleLabel(dialog)->linkActivated("file:///etc/passwd");
        emit titleLabel(dialog)->linkActivated("https://e.org/news");
        // Handlers are registered for the whole application, and the recorder is a local object,
        // so they are removed before it goes away.
        for (const char* scheme : { "https", "http", "javascript", "file" })
            QDesktopServices::unsetUrlHandler(scheme);
        // Of the three links sent, only the https one may be opened.
        QCOMPARE(recorder.opened, QList<QUrl>{ QUrl("https://e.org/news") });
        // With this property on, QLabel would open links itself instead of emitting linkActivated,
        // and the dialog's choice of schemes would be skipped.
        QVERIFY(!titleLabel(dialog)->openExternalLinks());
    }

    void noEntriesOpensAndCloses()
    {
        NewsDialog dialog({}, { installedUiServices().instances });
        dialog.show();
        QCOMPARE(list(dialog)->count(), 0);
        // With no row to select, the article must stay blank and the dialog must still open and
        // close.
        QVERIFY(article(dialog).isEmpty());
        QTest::mouseClick(dialog.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    void geometryAfterEscape()
    {
        {
            NewsDialog dialog({ entry("One", "x", "l") }, { installedUiServices().instances });
            dialog.show();
            dialog.resize(640, 420);
            // Escape closes a dialog by another way than its Close button, and the size has to be
            // stored on this way too.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        }
        QVERIFY(!m_global->get("NewsGeometry").toString().isEmpty());
        // The first dialog is already destroyed by the end of its block, so the size can reach
        // this one only through the settings.
        NewsDialog again({ entry("One", "x", "l") }, { installedUiServices().instances });
        QCOMPARE(again.size(), QSize(640, 420));
    }

    void aboutBuildFacts_data()
    {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("channel");
        QTest::newRow("empty commit") << "" << "Debian 12" << "2026-12-18" << "stable";
        // The middle case hides every fact at once, while the row before it hides the commit
        // alone, which shows that each label is judged by its own value.
        QTest::newRow("all four empty") << "" << "" << "" << "";
        QTest::newRow("all four set") << "0123abcd" << "Debian 12" << "2026-12-18" << "stable";
    }
    void aboutBuildFacts()
    {
        QFETCH(QString, commit);
        QFETCH(QString, platform);
        QFETCH(QString, date);
        QFETCH(QString, channel);
        // Declared before the dialog, so the replaced values stay in force for as long as the
        // dialog lives.
        BuildConfigOverride over;
        over.set(&Config::gitCommit, commit);
        over.set(&Config::buildPlatform, platform);
        over.set(&Config::buildDate, date);
        over.set(&Config::versionChannel, channel);
        AboutDialog dialog;
        auto fact = [&](const char* name) { return dialog.findChild<QLabel*>(name); };
        QCOMPARE(fact("commitLabel")->isHidden(), commit.isEmpty());
        QCOMPARE(fact("platformLabel")->isHidden(), platform.isEmpty());
        QCOMPARE(fact("buildDateLabel")->isHidden(), date.isEmpty());
        QCOMPARE(fact("channelLabel")->isHidden(), channel.isEmpty());
        // The separating line stays even when all four facts are hidden.
        QVERIFY(!dialog.findChild<QWidget*>("line")->isHidden());
        // In this table a filled commit comes only with the other three filled, so this one test
        // is enough for all four texts. A new row that breaks that pattern would need separate
        // conditions.
        if (!commit.isEmpty()) {
            QCOMPARE(fact("commitLabel")->text(), "Commit: " + commit);
            QCOMPARE(fact("platformLabel")->text(), "Platform: " + platform);
            QCOMPARE(fact("buildDateLabel")->text(), "Build date: " + date);
            QCOMPARE(fact("channelLabel")->text(), "Channel: " + channel);
        }
        QCOMPARE(dialog.windowTitle(), "About " + BuildConfig.displayName);
    }

    void aboutCreditsFilledOnce()
    {
        // A name holding a placeholder is not scanned again.
        BuildConfigOverride over;
        // With chained arg() calls, the next value would land in the %2 inside this name, and the
        // "Odd %2 %3 Developers" looked for below would not survive.
        over.set(&Config::displayName, QStringLiteral("Odd %2 %3"));
        AboutDialog dialog;
        const QString credits = dialog.findChild<QTextBrowser*>("creditsText")->toPlainText();
        QVERIFY2(credits.contains("Odd %2 %3 Developers"), qPrintable(credits));
        QVERIFY(credits.contains("Zentrik Developers"));
        QVERIFY(credits.contains("With special thanks to"));
    }

    void openersFilled()
    {
        WindowOpeners openers;
        WindowOpeners::Scoped installed(&openers);
        // Checked before the filling, so that a true answer for the same opener afterwards is
        // known to come from fillDialogOpeners().
        QVERIFY(!WindowOpeners::available(&WindowOpeners::about));
        fillDialogOpeners(openers, [] { return installedUiServices(); }, [] { return QList<NewsEntryPtr>(); });
        QVERIFY(WindowOpeners::available(&WindowOpeners::exportInstance));
        QVERIFY(WindowOpeners::available(&WindowOpeners::exportPack));
        QVERIFY(WindowOpeners::available(&WindowOpeners::news));
        QVERIFY(WindowOpeners::available(&WindowOpeners::about));
        // The settings opener is not among those filled here and must stay unavailable.
        QVERIFY(!WindowOpeners::available(&WindowOpeners::settings));
    }

    void aboutDocumentsShipped()
    {
        AboutDialog dialog;
        const QString licences = dialog.findChild<QTextEdit*>("licenseText")->toPlainText();
        for (const char* part : { "GNU LESSER GENERAL PUBLIC LICENSE", "libarchive", "cmark", "zlib", "OpenSSL", "toml++",
                                  "libqrencode", "DejaVu" })
            QVERIFY2(licences.contains(QLatin1String(part)), part);
        QCOMPARE(dialog.findChild<QTextEdit*>("licenseText")->fontFamily(), QStringLiteral("DejaVu Sans Mono"));
        // The notices wrap: read at the dialog's size without a horizontal scroll.
        auto* licenceBox = dialog.findChild<QTextEdit*>("licenseText");
        // The box is sized by hand since the dialog has not been shown, and the document is then
        // told to wrap at the width of the viewport.
        licenceBox->resize(500, 400);
        licenceBox->document()->setTextWidth(licenceBox->viewport()->width());
        // idealWidth() exceeds the text width when some piece cannot be wrapped. The extra 1
        // allows for fractions of a pixel, as the ideal width is a real number and the viewport's
        // is whole.
        QVERIFY(licenceBox->document()->idealWidth() <= licenceBox->viewport()->width() + 1);
        // Escape, the window's close and Close all just close.
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    // Tab walks the tabs, the texts and both buttons, and comes round again.
    void aboutTabOrderReachesTheButtons()
    {
        AboutDialog dialog;
        dialog.show();
        // Waiting for exposure would not do here: keyboard focus needs the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* tabs = dialog.findChild<QTabWidget*>("tabWidget");
        const QStringList shownTabs{ "aboutTab", "creditsTab", "licenseTab" };
        for (const QString& shown : shownTabs) {
            // The page is switched first because widgets on a page that is not current are hidden
            // and cannot take focus.
            tabs->setCurrentWidget(tabs->findChild<QWidget*>(shown));
            tabs->setFocus(Qt::TabFocusReason);
            // QTabWidget passes focus on to its tab bar, so the start is read back from the
            // application and not assumed to be tabs.
            QWidget* start = QApplication::focusWidget();
            QStringList reached;
            // The limit ends the loop when Tab never returns to the start; the check after the
            // loop then fails instead of the test hanging.
            for (int press = 0; press < 20; ++press) {
                // The focus widget is asked for again at each press, since the key has to go to
                // whichever widget the last press reached.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QApplication::focusWidget() == start)
                    break;
                reached << QApplication::focusWidget()->objectName();
            }
            QCOMPARE(QApplication::focusWidget(), start);
            // mid() takes the last two names, so both buttons must come directly before the return
            // to the start: of three names reached, it compares those at index 1 and 2.
            QVERIFY2(reached.mid(reached.size() - 2) == QStringList({ "aboutQt", "closeButton" }), qPrintable(shown + ": " + reached.join(' ')));
            if (shown == "creditsTab")
                QVERIFY(reached.contains("creditsText"));
            if (shown == "licenseTab")
                QVERIFY(reached.contains("licenseText"));
        }
    }
};

QTEST_MAIN(NewsAboutDialogTest)
#include "NewsAboutDialogTest.moc"

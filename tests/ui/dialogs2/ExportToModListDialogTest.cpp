/*
 * Runs the mod list export dialog over a small fixed set of mods and compares its text pane, saved
 * file and clipboard with literal expected text. Of the two standard mods one has all fields and
 * the other has neither authors nor URL, so the expected strings show what an empty field turns
 * into. Tests find controls by object name and save through a fake chooser whose savePath decides
 * between a save and a cancel. Saving is finished when accept() returns, so no polling is needed.
 * The last test compares the rendered pane, block by block, with a document built in one go.
 */
#include "ui/dialogs/ExportToModListDialog.h"

#include "core/StringUtils.h"
#include "ui/Markdown.h"
#include "ui/dialogs/ExportToModList.h"

#include "support/ModListFixture.h"
#include "support/FakeFileChooser.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextList>
#include <QTextEdit>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

class ExportToModListDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ModListFixture> m_fixture;
    // Plain pointers obtained from m_fixture, so init() refills the list whenever it makes a new
    // fixture.
    QList<Mod*> m_mods;
    FakeFileChooser m_chooser;
    std::optional<FileChooser::Scoped> m_installed;

    static QComboBox* formats(QDialog& d) { return d.findChild<QComboBox*>("formatComboBox"); }
    static QTextEdit* templ(QDialog& d) { return d.findChild<QTextEdit*>("templateText"); }
    static QString finalText(QDialog& d) { return d.findChild<QPlainTextEdit*>("finalText")->toPlainText(); }
    static QTextBrowser* rendered(QDialog& d) { return d.findChild<QTextBrowser*>("resultText"); }
    // Tests the widget's own hidden flag, which also works in the tests that do not show the
    // dialog; isVisible() would be false there for each control.
    static bool shown(QDialog& d, const char* name) { return !d.findChild<QWidget*>(name)->isHidden(); }

private slots:
    // The temporary directory is not emptied between tests, so they use file names that do not
    // clash. The chooser's records are cleared, since the tests compare them as whole lists.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_fixture = std::make_unique<ModListFixture>(m_dir.path());
        m_mods = { m_fixture->add({ "alpha", "Alpha", "1.0", { "Ann" }, "https://example.org/alpha", "alpha.jar" }),
                   m_fixture->add({ "beta", "Beta", "2.0", {}, {}, "beta.jar" }) };
        m_chooser.savePath.clear();
        m_chooser.proposedFiles.clear();
        m_chooser.titles.clear();
        m_chooser.filters.clear();
        m_installed.emplace(&m_chooser);
    }
    void cleanup() { m_installed.reset(); }

    void openingState()
    {
        ExportToModListDialog dialog({ &m_chooser }, "Pack", m_mods);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Pack to ModList"));
        QCOMPARE(formats(dialog)->currentText(), QStringLiteral("HTML"));
        // All extras start unticked, so the list below holds bare names even though the template
        // shown beside it names each field. The insert buttons belong to the Custom format and
        // start hidden.
        for (const char* box : { "versionCheckBox", "authorsCheckBox", "urlCheckBox", "filenameCheckBox" }) {
            QVERIFY(shown(dialog, box));
            QVERIFY(!dialog.findChild<QCheckBox*>(box)->isChecked());
        }
        for (const char* button : { "versionButton", "authorsButton", "urlButton", "filenameButton" })
            QVERIFY(!shown(dialog, button));
        QCOMPARE(templ(dialog)->toPlainText(), QStringLiteral("<li><a href=\"{url}\">{name}</a> [{version}] by {authors}</li>"));
        QCOMPARE(finalText(dialog), QStringLiteral("<html><body><ul>\n\t<li>Alpha</li>\n\t<li>Beta</li>\n</ul></body></html>"));
        QVERIFY(shown(dialog, "resultText"));
        QVERIFY(rendered(dialog)->toPlainText().contains("Alpha"));
    }

    // While a fixed format is chosen, the template editor just displays that format's pattern.
    // Switching to Custom makes the text the user's own, and from then on changing the format
    // leaves it alone.
    void templateFollowsFormatUntilCustom()
    {
        ExportToModListDialog dialog({ &m_chooser }, "Pack", m_mods);
        formats(dialog)->setCurrentIndex(ExportToModList::Markdown);
        QCOMPARE(templ(dialog)->toPlainText(), QStringLiteral("[{name}]({url}) [{version}] by {authors}"));
        QVERIFY(shown(dialog, "resultText"));
        formats(dialog)->setCurrentIndex(ExportToModList::JSON);
        QVERIFY(!shown(dialog, "resultText"));

        // Custom keeps the previous format's template and lists the mods with it.
        formats(dialog)->setCurrentIndex(ExportToModList::Custom);
        // In Custom the template is filled in once per mod and the lines are joined with a
        // newline. There are no enclosing brackets, and the comma of the JSON pattern also follows
        // the last mod. Beta's unset fields become empty strings.
        QCOMPARE(finalText(dialog), QStringLiteral("{\"name\":\"Alpha\",\"url\":\"https://example.org/alpha\",\"version\":\"1.0\","
                                                   "\"authors\":\"Ann\"},\n{\"name\":\"Beta\",\"url\":\"\",\"version\":\"2.0\","
                                                   "\"authors\":\"\"},"));
        QVERIFY(shown(dialog, "versionButton"));
        QVERIFY(!shown(dialog, "versionCheckBox"));

        // After Custom, the editor keeps its text under a fixed format.
        const QString custom = templ(dialog)->toPlainText();
        formats(dialog)->setCurrentIndex(ExportToModList::HTML);
        QCOMPARE(templ(dialog)->toPlainText(), custom);
        // The kept template has no effect on a fixed format: the HTML list is the same as at
        // opening.
        QCOMPARE(finalText(dialog), QStringLiteral("<html><body><ul>\n\t<li>Alpha</li>\n\t<li>Beta</li>\n</ul></body></html>"));
    }

    void keystrokeSwitchesToCustom()
    {
        ExportToModListDialog dialog({ &m_chooser }, "Pack", m_mods);
        templ(dialog)->setFocus();
        // With the cursor at the end, the typed 'x' lands after "</li>" and so turns up at the end
        // of each mod's line in the expected text.
        templ(dialog)->moveCursor(QTextCursor::End);
        QTest::keyClick(templ(dialog), Qt::Key_X);
        // Typing changes the format by itself, and the check boxes give way to the insert buttons.
        // The dialog's own template changes on a format switch must not have this effect, which
        // the previous test covers.
        QCOMPARE(formats(dialog)->currentIndex(), int(ExportToModList::Custom));
        QVERIFY(!shown(dialog, "authorsCheckBox"));
        QVERIFY(shown(dialog, "authorsButton"));
        QVERIFY(!shown(dialog, "resultText"));
        QCOMPARE(finalText(dialog), QStringLiteral("<li><a href=\"https://example.org/alpha\">Alpha</a> [1.0] by Ann</li>x\n"
                                                   "<li><a href=\"\">Beta</a> [2.0] by </li>x"));
    }

    void buttonsInsertOnlyInCustom()
    {
        ExportToModListDialog dialog({ &m_chooser }, "Pack", m_mods);
        // Called directly because the buttons are hidden under HTML. The call must neither insert
        // text nor change the format.
        dialog.addExtra(ExportToModList::Authors);
        QCOMPARE(formats(dialog)->currentIndex(), int(ExportToModList::HTML));
        formats(dialog)->setCurrentIndex(ExportToModList::Custom);
        templ(dialog)->setPlainText(QString());
        // Each click inserts at the cursor, which moves along, so the order of the clicks is the
        // order in the template. No separator is added: "{filename}{version}" gives
        // "alpha.jar1.0".
        QTest::mouseClick(dialog.findChild<QPushButton*>("filenameButton"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>("versionButton"), Qt::LeftButton);
        QCOMPARE(templ(dialog)->toPlainText(), QStringLiteral("{filename}{version}"));
        QCOMPARE(finalText(dialog), QStringLiteral("alpha.jar1.0\nbeta.jar2.0"));
        // The check boxes play no part in Custom.
        dialog.findChild<QCheckBox*>("urlCheckBox")->setChecked(true);
        QCOMPARE(finalText(dialog), QStringLiteral("alpha.jar1.0\nbeta.jar2.0"));
    }

    void checkBoxesAddExtras()
    {
        ExportToModListDialog dialog({ &m_chooser }, "Pack", m_mods);
        formats(dialog)->setCurrentIndex(ExportToModList::Plaintext);
        dialog.findChild<QCheckBox*>("versionCheckBox")->setChecked(true);
        QCOMPARE(finalText(dialog), QStringLiteral("Alpha [1.0]\nBeta [2.0]"));
    }

    // The ending follows the format, and Custom shares ".txt" with plain text. The slash in
    // "My/Pack" becomes '-' in the file name, while the window title keeps it.
    void defaultFileNames_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("html") << int(ExportToModList::HTML) << "My-Pack.html";
        QTest::newRow("markdown") << int(ExportToModList::Markdown) << "My-Pack.md";
        QTest::newRow("plain") << int(ExportToModList::Plaintext) << "My-Pack.txt";
        QTest::newRow("json") << int(ExportToModList::JSON) << "My-Pack.json";
        QTest::newRow("csv") << int(ExportToModList::CSV) << "My-Pack.csv";
        QTest::newRow("custom") << int(ExportToModList::Custom) << "My-Pack.txt";
    }
    void defaultFileNames()
    {
        QFETCH(int, format);
        QFETCH(QString, file);
        ExportToModListDialog dialog({ &m_chooser }, "My/Pack", m_mods);
        formats(dialog)->setCurrentIndex(format);
        // savePath is empty, so this records the proposal and then ends as a cancelled save
        // without writing a file.
        dialog.accept();
        QCOMPARE(m_chooser.proposedFiles, QStringList{ QDir::homePath() + "/" + file });
        QCOMPARE(m_chooser.titles, QStringList{ "Export My/Pack" });
        QCOMPARE(m_chooser.filters, QStringList{ "File (*.txt *.html *.md *.json *.csv)" });
    }

    void cancelledSaveStaysOpen()
    {
        ExportToModListDialog dialog({ &m_chooser }, "Pack", m_mods);
        dialog.show();
        dialog.accept();
        QVERIFY(dialog.isVisible());
        // 0 is the result a dialog starts with, so together with its visibility this shows that it
        // has not been finished.
        QCOMPARE(dialog.result(), 0);
    }

    void savedBytes_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("csv") << int(ExportToModList::CSV) << QByteArray("Alpha\nBeta");
        // JSON is written indented by four spaces and ends in a newline. The other two formats
        // have no newline after the last mod.
        QTest::newRow("json") << int(ExportToModList::JSON)
                              << QByteArray("[\n    {\n        \"name\": \"Alpha\"\n    },\n    {\n        \"name\": \"Beta\"\n    }\n]\n");
        QTest::newRow("markdown") << int(ExportToModList::Markdown) << QByteArray("- Alpha\n- Beta");
    }
    void savedBytes()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        ExportToModListDialog dialog({ &m_chooser }, "Pack", m_mods);
        formats(dialog)->setCurrentIndex(format);
        // The test does not create "out", so the save has to do so. The path is used as chosen:
        // the ".txt" ending stays whatever the format.
        m_chooser.savePath = m_dir.filePath("out/list.txt");
        dialog.show();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(TestFiles::read(m_chooser.savePath), bytes);
    }

    void failedSaveStaysOpenAndSays()
    {
        // A folder without write permission; its parent is a plain file when
        // the suite runs privileged, so the write fails either way.
        const QString locked = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0500) == 0);
        QVERIFY(TestFiles::write(m_dir.filePath("plain"), "x"));
        // Permission bits do not stop the superuser, but no user can create a file below something
        // that is not a folder.
        m_chooser.savePath = (::geteuid() == 0 ? m_dir.filePath("plain") : locked) + "/list.html";
        ExportToModListDialog dialog({ &m_chooser }, "Pack", m_mods);
        dialog.show();
        // Must be registered before accept(). It keeps the expected message out of the log and
        // makes the test fail if the message does not come.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Failed to save mod list file :"));
        dialog.accept();
        ::chmod(QFile::encodeName(locked).constData(), 0700);
        QVERIFY(dialog.isVisible());
        // The box is a child of the dialog and still exists after accept() has returned, so it can
        // be inspected here without a handler.
        auto* box = dialog.findChild<QMessageBox*>();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
        QVERIFY(!box->text().isEmpty());
        QVERIFY(!QFile::exists(m_chooser.savePath));
    }

    void copyPutsWholeText()
    {
        ExportToModListDialog dialog({ &m_chooser }, "Pack", m_mods);
        formats(dialog)->setCurrentIndex(ExportToModList::CSV);
        // Empties the clipboard first, so that text left there earlier cannot satisfy the
        // comparison.
        QApplication::clipboard()->clear();
        QTest::mouseClick(dialog.findChild<QPushButton*>("copyButton"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Alpha\nBeta"));
    }

    void renderedPaneReadsNothingLocal()
    {
        // Raw HTML from a homepage passes the Markdown renderer; the pane must not load it.
        const QString local = m_dir.filePath("secret.png");
        QVERIFY(TestFiles::write(local, "png"));
        // The quote and bracket in the homepage close the link early and begin an image tag that
        // points to the local file. The file really exists, so a null result below means a refusal
        // and not a failed lookup.
        Mod* mod = m_fixture->add({ "x", "X", {}, {}, "https://e.org/\"><img src=\"file://" + local + "\">", "x.jar" });
        ExportToModListDialog dialog({ &m_chooser }, "Pack", { mod });
        formats(dialog)->setCurrentIndex(ExportToModList::Markdown);
        // The homepage gets into the list only when this box is ticked; without it the image tag
        // would not reach the pane.
        dialog.findChild<QCheckBox*>("urlCheckBox")->setChecked(true);
        QTextBrowser* pane = rendered(dialog);
        QVERIFY(!pane->openLinks());
        // Asked twice, because a resource can be fetched through the browser widget or through its
        // document. Both ways must come back empty.
        QVERIFY(pane->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(local)).isNull());
        QVERIFY(pane->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(local)).isNull());
    }

    void longListRendersAsOneList_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("count");
        // Two formats with four lengths each make eight rows.
        for (const auto& [name, format] : { std::pair{ "HTML", ExportToModList::HTML }, std::pair{ "Markdown", ExportToModList::Markdown } }) {
            for (const int count : { 25, 26, 51, 80 })
                QTest::addRow("%s, %d mods", name, count) << int(format) << count;
        }
    }
    // The pane may take a long list in parts; each row must sit where one
    // list of the whole export puts it.
    void longListRendersAsOneList()
    {
        QFETCH(int, format);
        QFETCH(int, count);
        QList<Mod*> mods;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("m%1").arg(i);
            // The names contain "<li>" and an underscore, which mean something in HTML and
            // Markdown. They must be escaped, or "Mod <li> 0_x" would open a list item of its own
            // and shift the rows after it.
            mods << m_fixture->add({ id, QStringLiteral("Mod <li> %1_x").arg(i), "1.0", { "Ann" }, "https://example.org/" + id, id + ".jar" });
        }
        ExportToModListDialog dialog({ &m_chooser }, "Pack", mods);
        dialog.show();
        formats(dialog)->setCurrentIndex(format);
        dialog.findChild<QCheckBox*>("urlCheckBox")->setChecked(true);
        QTextDocument* shownDoc = rendered(dialog)->document();

        const QString listing = finalText(dialog);
        QTextDocument whole;
        // Font, style sheet, text option and margin all influence the layout, so they are copied
        // from the pane. The style sheet has to be set before setHtml(), since it applies only to
        // HTML inserted afterwards.
        whole.setDefaultFont(shownDoc->defaultFont());
        whole.setDefaultStyleSheet(shownDoc->defaultStyleSheet());
        whole.setDefaultTextOption(shownDoc->defaultTextOption());
        whole.setDocumentMargin(shownDoc->documentMargin());
        // Takes the route of the whole export at once: Markdown is first converted to HTML, and
        // then both formats go through htmlListPatch().
        whole.setHtml(htmlListPatch(format == ExportToModList::HTML ? listing : markdownToHTML(listing)));
        whole.setPageSize(shownDoc->pageSize());

        // The loop below ends with the shorter document, so equal block counts are checked first;
        // otherwise surplus rows would go unnoticed.
        QCOMPARE(shownDoc->blockCount(), whole.blockCount());
        QCOMPARE(shownDoc->size(), whole.size());
        for (QTextBlock a = shownDoc->begin(), b = whole.begin(); a.isValid() && b.isValid(); a = a.next(), b = b.next()) {
            QCOMPARE(a.text(), b.text());
            QCOMPARE(shownDoc->documentLayout()->blockBoundingRect(a), whole.documentLayout()->blockBoundingRect(b));
            // Checks that both blocks agree on being in a list, so that the style comparison below
            // can use both list pointers after testing just one.
            QCOMPARE(a.textList() != nullptr, b.textList() != nullptr);
            if (a.textList())
                QCOMPARE(a.textList()->format().style(), b.textList()->format().style());
        }
    }
};

QTEST_MAIN(ExportToModListDialogTest)
#include "ExportToModListDialogTest.moc"

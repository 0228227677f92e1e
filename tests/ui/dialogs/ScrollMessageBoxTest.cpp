/*
 * Puts a scrolling message box through its optional tick box, its rich text and its links, and
 * checks what it refuses. During each test a catcher takes over the URL schemes used here, so a
 * link handed to the desktop ends up in a list and starts no program. Web links must land in that
 * list; local files, relative pages and scripts must neither open outside nor replace the text,
 * and local images must not load. The browser, label and tick box are looked up by object name, so
 * renaming one breaks the tests.
 */
#include "ui/dialogs/ScrollMessageBox.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace scrollmessageboxtest {
// Stands in for the web browser and the file manager.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by name through the meta-object system, so it has to stay a slot called open that
    // takes a QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

QTextBrowser* browserOf(ScrollMessageBox& box)
{
    return box.findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
}
}  // namespace scrollmessageboxtest

using namespace scrollmessageboxtest;

class ScrollMessageBoxTest : public QObject {
    Q_OBJECT

    UrlCatcher m_catcher;

private slots:
    void init()
    {
        // Runs before every data row, so a link caught in one row cannot count in the next.
        m_catcher.opened.clear();
        // The schemes that must be refused are caught as well: a link wrongly let through then
        // shows in the list.
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
    }
    void cleanup()
    {
        // Handlers are global to the process and refer to the catcher, so each one set in init()
        // is taken back.
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void option_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("tick");
        QTest::newRow("no option") << "" << false;
        QTest::newRow("option left alone") << "Disable unavailable mods" << false;
        QTest::newRow("option ticked") << "Disable unavailable mods" << true;
    }
    void option()
    {
        QFETCH(QString, option);
        QFETCH(bool, tick);
        ScrollMessageBox box(nullptr, QStringLiteral("Failed to check for updates"), QStringLiteral("text"),
                             QStringLiteral("body"), option);
        auto* check = box.findChild<QCheckBox*>(QStringLiteral("optionCheckBox"));
        // isHidden() and not isVisible(): the box is not shown yet, so isVisible() would be false
        // in every row.
        QCOMPARE(check->isHidden(), option.isEmpty());
        QCOMPARE(check->text(), option);
        if (tick)
            check->click();
        box.open();
        QTest::mouseClick(box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QCOMPARE(box.isChecked(), tick);
    }

    void richTextShown()
    {
        ScrollMessageBox box(nullptr, QStringLiteral("Metadata generation failed"),
                             QStringLiteral("Could not generate metadata for the following resources:<br>Do you wish "
                                            "to proceed without those resources?"),
                             QStringLiteral("<ul><li><b>Sodium</b></li><li>Lithium</li></ul>"));
        QCOMPARE(box.objectName(), QStringLiteral("ScrollMessageBox"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Metadata generation failed"));
        auto* label = box.findChild<QLabel*>(QStringLiteral("label"));
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(label->text().contains(QStringLiteral("<br>")));
        // Plain text without the bold tag shows that the body was parsed as HTML and not printed
        // as typed.
        const QString shown = browserOf(box)->toPlainText();
        QVERIFY(shown.contains(QStringLiteral("Sodium")));
        QVERIFY(!shown.contains(QStringLiteral("<b>")));
        QCOMPARE(box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    // Each link is reached with Tab and followed with Enter, as a user would.
    void links_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://modrinth.test/mod/sodium" << true;
        QTest::newRow("http") << "http://127.0.0.1:1/page" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        // links() writes this page and points the search path at it, so a refusal is not just a
        // file that was not found.
        QTest::newRow("relative page") << "notes.html" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
    }
    void links()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        QFile page(dir.filePath(QStringLiteral("notes.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<p>local page</p>");
        page.close();

        const QString body = QStringLiteral("<p>Get it <a href=\"%1\">here</a>.</p>").arg(address.toHtmlEscaped());
        ScrollMessageBox box(nullptr, QStringLiteral("t"), QStringLiteral("x"), body);
        QTextBrowser* browser = browserOf(box);
        browser->setSearchPaths({dir.path()});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        browser->setFocus();
        QTest::keyClick(browser, Qt::Key_Tab);
        // Proves that Tab reached the link. Without this, an Enter that hit nothing would pass in
        // the rows that expect no opening.
        QVERIFY(browser->textCursor().charFormat().isAnchor() || browser->textCursor().hasSelection());
        QTest::keyClick(browser, Qt::Key_Return);

        QCOMPARE(m_catcher.opened.isEmpty(), !opened);
        if (opened)
            QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(address)});
        // An empty source means the browser did not navigate inside the box either; the old text
        // and the still open box confirm that Enter changed nothing.
        QVERIFY(browser->source().isEmpty());
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Get it here.")));
        QVERIFY(box.isVisible());
    }

    void localImageNotLoaded()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("secret.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        const QUrl url = QUrl::fromLocalFile(picture);

        // The same picture is named twice, by its full file URL and by a bare name found through
        // the search path, since either route could load it.
        ScrollMessageBox box(nullptr, QStringLiteral("t"), QStringLiteral("x"),
                             QStringLiteral("<p>a <img src=\"%1\"> b <img src=\"secret.png\"></p>")
                                 .arg(url.toString().toHtmlEscaped()));
        QTextBrowser* browser = browserOf(box);
        browser->setSearchPaths({dir.path()});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // resource() tries to load what the document does not hold yet, so a null result means
        // that the load itself gave nothing, although the picture is on disk.
        QVERIFY(browser->document()->resource(QTextDocument::ImageResource, url).isNull());
        QVERIFY(browser->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("secret.png"))).isNull());
    }
};

QTEST_MAIN(ScrollMessageBoxTest)
#include "ScrollMessageBoxTest.moc"

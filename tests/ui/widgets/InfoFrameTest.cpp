/*
 * Feeds an InfoFrame with mods and packs that are really written to disk and parsed, then checks
 * what its labels would show. Content goes in as jars holding a fabric.mod.json or as pack
 * folders, and the label markup is read back through a QTextDocument, so rendered text and link
 * targets can be compared besides the raw markup. The frame is built anew for each test and data
 * row, while the temporary folder, the file counter and the installed pixmap cache last for the
 * whole run. Markup and odd addresses in the content are expected to come out as plain text or as
 * encoded web links.
 */
#include "support/TestFiles.h"

#include "content/DataPackUtils.h"
#include "content/Mod.h"
#include "content/ModUtils.h"
#include "content/PixmapCache.h"
#include "content/ResourcePack.h"
#include "content/ShaderPack.h"
#include "content/ShaderPackUtils.h"
#include "content/TexturePack.h"
#include "content/TexturePackUtils.h"
#include "core/archives/ArchiveWriter.h"
#include "platforms/Packwiz.h"
#include "ui/widgets/InfoFrame.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace {
// Starts a colour or style code. Written as an escape, so the tests do not depend on the encoding
// of this source file.
const QString kSection = QStringLiteral("\u00a7");
// The exact markup that ends a cut text. Its target is also spelled out in isWebOrEllipsis and in
// the tests that activate or hover the link, so a change here has to be made there too.
const QString kEllipsis = QStringLiteral("<a href=\"#mod_desc\">...</a>");

// Encodes a plain blue picture in memory. Only the size matters to the tests, because the icon
// checks compare the scaled pixmap's dimensions.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What a label shows: its plain text, its link targets, and whether any
// picture would be drawn.
struct InfoFrameShown {
    QString text;
    // Targets in document order, where neighbours with the same target are stored once.
    QStringList links;
    int images = 0;
};

// Parses the markup with Qt's own rich text document instead of searching the string, so escaped
// markup counts as text and only real tags count as links or pictures.
InfoFrameShown shownBy(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    InfoFrameShown shown;
    // Line breaks, whether from a new block or a br tag, come back as line feeds here, which is
    // why expected texts contain \n.
    shown.text = document.toPlainText();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A picture is a fragment of its own with an image format, even when its source cannot
            // be loaded.
            if (format.isImageFormat())
                ++shown.images;
            // One link can span several fragments, for instance when colours change inside it.
            // Comparing with the last stored target keeps it a single entry; two separate links to
            // the same target in a row would also count once.
            if (format.isAnchor() && (shown.links.isEmpty() || shown.links.last() != format.anchorHref()))
                shown.links.append(format.anchorHref());
        }
    }
    return shown;
}

bool isWebOrEllipsis(const QString& link)
{
    const QUrl url(link);
    return link == QLatin1String("#mod_desc")
           || ((url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
               && !url.host().isEmpty());
}
}  // namespace

class InfoFrameTest : public QObject {
    Q_OBJECT

    PixmapCache m_cache;
    // Holds every jar and pack of the run and is deleted with the test object.
    QTemporaryDir m_dir;
    // Parent and owner of m_frame. It is never shown, so its children never count as visible, and
    // the tests ask isHidden() for the labels and the frame instead.
    QWidget* m_host = nullptr;
    InfoFrame* m_frame = nullptr;
    // Numbers jars and folders alike and is not reset between tests, so no path in m_dir is used
    // twice in a run.
    int m_files = 0;

    // Looks a label up by its object name. An unknown name gives null, which the callers
    // dereference at once, so these names must match those set in the widget.
    QLabel* label(const char* name) const { return m_frame->findChild<QLabel*>(QString::fromLatin1(name)); }

    // Writes a jar around the given JSON and parses it like an installed mod. Any failure returns
    // null, because the QVERIFY macros cannot be used in a function that returns a value; callers
    // have to check the result before using it. A missing id is filled in, and schemaVersion is
    // set in any case.
    std::unique_ptr<Mod> modFromFile(const QJsonObject& fabric, bool withIcon = false)
    {
        const QString path = m_dir.filePath(QStringLiteral("mod%1.jar").arg(++m_files));
        VRKZip::ArchiveWriter writer(path);
        if (!writer.open())
            return nullptr;
        QJsonObject json = fabric;
        json.insert(QStringLiteral("schemaVersion"), 1);
        if (!json.contains(QStringLiteral("id")))
            json.insert(QStringLiteral("id"), QStringLiteral("example"));
        // The path named here must equal the one the picture is stored under below, or the icon
        // would not be found.
        if (withIcon)
            json.insert(QStringLiteral("icon"), QStringLiteral("assets/example/icon.png"));
        if (!writer.addFile(QStringLiteral("fabric.mod.json"), QJsonDocument(json).toJson()))
            return nullptr;
        if (withIcon && !writer.addFile(QStringLiteral("assets/example/icon.png"), pngBytes(128, 64)))
            return nullptr;
        // The archive must be finished before it is read back from disk by the processing that
        // follows.
        if (!writer.close())
            return nullptr;
        auto mod = std::make_unique<Mod>(QFileInfo(path));
        if (!ModUtils::process(*mod, ModUtils::ProcessingLevel::Full))
            return nullptr;
        return mod;
    }

    // Writes the files below a new numbered folder and returns its path, or an empty string as
    // soon as one write fails. Names may include a subfolder, as "shaders/final.fsh" does.
    QString packFolder(const QList<QPair<QString, QByteArray>>& files)
    {
        const QString folder = m_dir.filePath(QStringLiteral("pack%1").arg(++m_files));
        for (const auto& [name, data] : files)
            if (!TestFiles::write(folder + QLatin1Char('/') + name, data))
                return {};
        return folder;
    }

    // Takes a JSON value, so a description may be a plain string or an array of text components.
    // Undefined leaves the key out altogether, which is not the same as an empty description.
    static QByteArray mcmeta(const QJsonValue& description)
    {
        QJsonObject pack{{"pack_format", 15}};
        if (!description.isUndefined())
            pack.insert(QStringLiteral("description"), description);
        return QJsonDocument(QJsonObject{{"pack", pack}}).toJson();
    }

    // Stands in for the metadata stored beside a downloaded pack. The name replaces the one taken
    // from the file, and the project id ends up in the name's link where the frame makes one.
    static std::shared_ptr<Packwiz::V1::Mod> record(const QString& name, const QString& projectId)
    {
        auto metadata = std::make_shared<Packwiz::V1::Mod>();
        metadata->slug = QStringLiteral("slug");
        metadata->name = name;
        metadata->projectId = projectId;
        return metadata;
    }

    // Goes over the text labels after a frame has been filled. A failed check returns only from
    // this helper and not from the calling test, but it is still recorded, so callers place it
    // last.
    void checkEveryLabelIsSafe()
    {
        for (const char* name : {"nameLabel", "descriptionLabel", "licenseLabel", "issueTrackerLabel"}) {
            const InfoFrameShown shown = shownBy(label(name)->text());
            QCOMPARE(shown.images, 0);
            for (const QString& link : shown.links)
                QVERIFY2(isWebOrEllipsis(link), qPrintable(QStringLiteral("%1 links to %2").arg(name, link)));
            // Looks at the raw markup as well as at the parsed document. Escaped text reads
            // "&lt;img" here and passes; a literal tag means that content was taken for markup.
            QVERIFY2(!label(name)->text().contains(QStringLiteral("<img"), Qt::CaseInsensitive), name);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Installed once for the run, since icons are kept between processing a pack and showing
        // it.
        PixmapCache::install(&m_cache);
    }
    // The cache is a member of this object, so the global pointer to it is cleared before the
    // object goes away.
    void cleanupTestCase() { PixmapCache::install(nullptr); }
    void init()
    {
        m_host = new QWidget;
        m_frame = new InfoFrame(m_host);
    }
    // Also deletes the frame and any message box still parented to it, so boxes left open by one
    // test cannot be counted by the next.
    void cleanup() { delete m_host; }

    void renderColorCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        const QString s = kSection;
        QTest::newRow("empty") << "" << "<html></html>";
        // Colours nest instead of replacing one another: the second span opens inside the first,
        // and both close at the end of the text.
        QTest::newRow("nested colours") << s + "aA" + s + "bB"
                                        << "<html><span style=\"color: #55FF55;\">A<span style=\"color: "
                                           "#55FFFF;\">B</span></span></html>";
        // The reset closes what is open, so "rest" stands outside the bold tag.
        QTest::newRow("style and reset") << s + "lword" + s + "rrest" << "<html><b>word</b>rest</html>";
        // With nothing to close, the reset code disappears without leaving a stray closing tag.
        QTest::newRow("reset with nothing open") << "a" + s + "rb" << "<html>ab</html>";
        // Tags close in the reverse order of opening, which keeps the markup well nested.
        QTest::newRow("every style, closed at the end") << s + "l" + s + "m" + s + "n" + s + "oX"
                                                        << "<html><b><s><u><i>X</i></u></s></b></html>";
        // No code character follows the sign, so it is kept as text. This is also the case that
        // would read past the end of the string if the length were not checked.
        QTest::newRow("trailing section sign") << "end" + s << "<html>end" + s + "</html>";
        // A code without a rendering stays in the text, sign and letter both.
        QTest::newRow("obfuscated code kept") << s + "kx" << "<html>" + s + "kx</html>";
        QTest::newRow("capitals are no codes") << s + "Ax" + s + "L" << "<html>" + s + "Ax" + s + "L</html>";
        // The two signs together count as one unknown code, so the "a" after them is ordinary text
        // and opens no green span.
        QTest::newRow("two section signs") << s + s + "a" << "<html>" + s + s + "a</html>";
        QTest::newRow("line feeds, also in spans")
            << "one\n" + s + "ctwo\nthree" << "<html>one<br><span style=\"color: #FF5555;\">two<br>three</span></html>";
        // The character after a section sign is escaped too, even though it is read as a possible
        // code; otherwise "<i>" would slip through as a tag.
        QTest::newRow("markup shown as typed") << "<b>bold</b> & \"q\"" + s + "<i>"
                                               << "<html>&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot;" + s
                                                      + "&lt;i&gt;</html>";
    }
    void renderColorCodes()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        // The leading colons are needed because this test method has the same name and would hide
        // the free function.
        QCOMPARE(::renderColorCodes(text), html);
    }

    void hiddenUntilSomethingIsShown()
    {
        QVERIFY(m_frame->isHidden());
        m_frame->setImage(QPixmap::fromImage(QImage::fromData(pngBytes(8, 8))));
        QVERIFY(m_frame->isHidden());  // the icon alone does not count
        m_frame->setIssueTracker(QStringLiteral("x"));
        QVERIFY(!m_frame->isHidden());
        m_frame->setName(QStringLiteral("name"));
        // The name is still set, so emptying one text must not hide the whole frame.
        m_frame->setIssueTracker(QString());
        QVERIFY(!m_frame->isHidden());
        m_frame->clear();
        QVERIFY(m_frame->isHidden());
        QVERIFY(label("iconLabel")->isHidden());
        QVERIFY(label("issueTrackerLabel")->isHidden());
    }

    void descriptionLength_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("cut");
        // The document counts one more: the final paragraph separator.
        QTest::newRow("290 in the document") << 289 << false;
        QTest::newRow("291 in the document") << 290 << true;
    }
    void descriptionLength()
    {
        QFETCH(int, characters);
        QFETCH(bool, cut);
        // The last character needs escaping, so the limit is shown to count characters as
        // displayed: "<" is one of them although it takes four in the markup.
        const QString description = QString(characters - 1, QLatin1Char('d')) + QLatin1Char('<');
        auto mod = modFromFile({{"description", description}});
        QVERIFY(mod);
        m_frame->showMod(*mod);
        QLabel* shownLabel = label("descriptionLabel");
        QVERIFY(!shownLabel->isHidden());
        const InfoFrameShown shown = shownBy(shownLabel->text());
        if (cut) {
            // The cut keeps 290 characters. In this row that is 289 times "d" plus the "<", so the
            // escaped character survives whole and the dots follow it.
            QCOMPARE(shown.text, QString(290 - 1, QLatin1Char('d')) + QLatin1Char('<') + QStringLiteral("..."));
            QCOMPARE(shown.links, QStringList{"#mod_desc"});
            // With external links on, QLabel would open the target itself and not emit
            // linkActivated, and the ellipsis could not open its box.
            QVERIFY(!shownLabel->openExternalLinks());
        } else {
            // A text within the limit reaches the label unchanged, not rebuilt from the parsed
            // document.
            QCOMPARE(shownLabel->text(), ::renderColorCodes(description));
            QCOMPARE(shown.text, description);
            QVERIFY(shownLabel->openExternalLinks());
        }
    }

    void licenseLength_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("expected");
        // The limit includes 290 itself, and "&amp;" counts as the one character it displays.
        QTest::newRow("290 shown whole")
            << 290 << "<html><body>" + QString(289, QLatin1Char('L')) + "&amp;</body></html>";
        // 287 characters plus the three dots make 290 again. The "&" was the last of the 291 and
        // is lost in the cut.
        QTest::newRow("291 cut to 287")
            << 291 << "<html><body>" + QString(287, QLatin1Char('L')) + kEllipsis + "</body></html>";
        // Two leading spaces bring the raw text to 292, but only the 290 left after trimming are
        // measured, so nothing is cut.
        QTest::newRow("collapsed before measuring")
            << 292 << "<html><body>" + QString(289, QLatin1Char('L')) + "&amp;</body></html>";
    }
    void licenseLength()
    {
        QFETCH(int, characters);
        QFETCH(QString, expected);
        // For 290 and 292 this gives 289 times "L" plus "&", 290 characters in all. The 291 row
        // replaces the text below with one more "L".
        QString text = QString(std::min(characters, 290) - 1, QLatin1Char('L')) + QLatin1Char('&');
        if (characters > 291)
            text = QStringLiteral("  ") + text;  // trimmed away
        else if (characters == 291)
            text = QString(290, QLatin1Char('L')) + QLatin1Char('&');
        m_frame->setLicense(text);
        QCOMPARE(label("licenseLabel")->text(), expected);
        QVERIFY(!m_frame->isHidden());
    }

    // The cut falls on the shown characters, inside the link's text, never in its tag.
    void licenseCutKeepsLinksWhole()
    {
        // The licence name is longer than the limit by itself and is shown as a link, so the cut
        // has to fall between the opening and closing tags.
        auto mod = modFromFile(
            {{"license", QJsonArray{QJsonObject{{"name", QString(300, QLatin1Char('N'))},
                                                {"url", "https://licences.test/long licence"}}}}});
        QVERIFY(mod);
        m_frame->showMod(*mod);
        const InfoFrameShown shown = shownBy(label("licenseLabel")->text());
        // "License: " takes 9 of the 287 characters kept, which leaves 278 of the 300 in the name.
        QCOMPARE(shown.text, "License: " + QString(287 - 9, QLatin1Char('N')) + "...");
        // The ellipsis is a link of its own after the licence's link has been closed, hence two
        // targets. The space in the address is percent-encoded.
        QCOMPARE(shown.links, (QStringList{"https://licences.test/long%20licence", "#mod_desc"}));
    }

    void sharedEllipsisBox()
    {
        // setDescription takes finished markup, so the text is rendered first. setLicense below
        // takes plain text and escapes it itself.
        const QString description = ::renderColorCodes(QString(400, QLatin1Char('d')) + "<img src=\"file:///x\">");
        m_frame->setDescription(description);
        m_frame->setLicense(QString(300, QLatin1Char('L')) + QStringLiteral("<b>"));
        QCOMPARE(m_frame->findChildren<QMessageBox*>().size(), 0);

        // The signal is emitted by hand in place of a click, as the label is not on screen.
        emit label("descriptionLabel")->linkActivated(QStringLiteral("#mod_desc"));
        auto boxes = m_frame->findChildren<QMessageBox*>();
        QCOMPARE(boxes.size(), 1);
        QMessageBox* box = boxes.first();
        QVERIFY(box->isVisible());
        // The box must not block the frame: the licence link is used below while the box is still
        // open.
        QVERIFY(!box->isModal());
        // The box gets the full description, not the shortened text of the label.
        QCOMPARE(box->text(), description);
        QCOMPARE(box->textFormat(), Qt::RichText);
        QCOMPARE(shownBy(box->text()).images, 0);

        emit label("licenseLabel")->linkActivated(QStringLiteral("#mod_desc"));
        // While the box is visible, a second link replaces its text instead of opening another.
        QCOMPARE(m_frame->findChildren<QMessageBox*>().size(), 1);
        QCOMPARE(shownBy(box->text()).text, QString(300, QLatin1Char('L')) + QStringLiteral("<b>"));

        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QVERIFY(box->isHidden());
        emit label("licenseLabel")->linkActivated(QStringLiteral("#mod_desc"));
        boxes = m_frame->findChildren<QMessageBox*>();
        QCOMPARE(boxes.size(), 2);  // the closed box stays a child but is not reused
        QVERIFY(boxes.last() != box && boxes.last()->isVisible());
    }

    void linkToolTips_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("https") << "https://example.test/page" << "https://example.test/page";
        QTest::newRow("http") << "http://example.test/" << "http://example.test/";
        // Targets other than web addresses do not reach the tool tip, so the text set before
        // stays.
        QTest::newRow("file") << "file:///etc/passwd" << "before";
        QTest::newRow("script") << "javascript:alert(1)" << "before";
        QTest::newRow("ellipsis") << "#mod_desc" << "before";
        // QLabel reports an empty link when the pointer leaves one.
        QTest::newRow("leaving the link") << "" << "before";
    }
    void linkToolTips()
    {
        QFETCH(QString, link);
        QFETCH(QString, toolTip);
        for (const char* name : {"iconLabel", "nameLabel", "descriptionLabel", "licenseLabel", "issueTrackerLabel"}) {
            QLabel* hovered = label(name);
            // A known text is set first, to tell an untouched or restored tool tip from one that
            // was emptied.
            hovered->setToolTip(QStringLiteral("before"));
            emit hovered->linkHovered(link);
            QCOMPARE(hovered->toolTip(), toolTip);
        }
    }

    void showMod()
    {
        // Mixes the forms the fields may take: an author as a string and as an object, and
        // licences with name and address, address only, name and description, and an id only. The
        // last adds nothing to the label.
        auto mod = modFromFile(
            {{"name", kSection + "aGreen " + kSection + "lMod"},
             {"authors", QJsonArray{"Ann", QJsonObject{{"name", "Bob & Co"}}}},
             {"description", kSection + "7Grey\n\n\nline"},
             {"contact", QJsonObject{{"homepage", "https://example.test/mod page"},
                                     {"issues", "https://issues.test/?a=1&b=2"}}},
             {"license", QJsonArray{QJsonObject{{"name", "MIT"}, {"url", "https://licences.test/MIT"}},
                                    QJsonObject{{"url", "https://licences.test/other"}},
                                    QJsonObject{{"name", "Custom"}, {"description", "Ask first"}},
                                    QJsonObject{{"id", "nothing"}}}}},
            true);
        QVERIFY(mod);
        m_frame->showMod(*mod);
        QVERIFY(!m_frame->isHidden());

        // Only the name is inside the homepage link. The authors follow it, escaped, and the space
        // in the address is encoded.
        QCOMPARE(label("nameLabel")->text(),
                 "<a href=\"https://example.test/mod%20page\">"
                     + ::renderColorCodes(kSection + "aGreen " + kSection + "lMod") + "</a> by Ann, Bob &amp; Co");
        // Repeated line feeds in a short description are kept, not collapsed.
        QCOMPARE(label("descriptionLabel")->text(), ::renderColorCodes(kSection + "7Grey\n\n\nline"));
        const InfoFrameShown license = shownBy(label("licenseLabel")->text());
        QCOMPARE(license.text, QStringLiteral("License: MIT\nhttps://licences.test/other\nCustom Ask first"));
        // A licence without a name uses its address as the link text, so it appears both here and
        // in the text above.
        QCOMPARE(license.links, (QStringList{"https://licences.test/MIT", "https://licences.test/other"}));
        QCOMPARE(label("issueTrackerLabel")->text(),
                 QStringLiteral("Report issues to: <a href=\"https://issues.test/?a=1&amp;b=2\">"
                                "https://issues.test/?a=1&amp;b=2</a>"));
        QVERIFY(!label("iconLabel")->isHidden());
        // The icon is written as 128 by 64 and fits into 64 by 64 with its proportions kept, which
        // gives 64 by 32.
        QCOMPARE(label("iconLabel")->pixmap().size(), QSize(64, 32));
    }

    void modWithoutDetails()
    {
        auto mod = modFromFile({{"name", ""}});
        QVERIFY(mod);
        // Left over on purpose: showing a mod without a description has to clear what was there
        // before.
        m_frame->setDescription(QStringLiteral("old"));
        m_frame->showMod(*mod);
        // With an empty name in the JSON the label shows whatever name the mod falls back to,
        // without a link.
        QCOMPARE(label("nameLabel")->text(), ::renderColorCodes(mod->name()));
        QVERIFY(label("descriptionLabel")->isHidden());
        QVERIFY(label("licenseLabel")->isHidden());
        QVERIFY(label("issueTrackerLabel")->isHidden());
        QVERIFY(label("iconLabel")->isHidden());
    }

    // Each row names the label that receives the odd value, the text it has to show and the link
    // targets it may contain.
    void hostileMods_data()
    {
        QTest::addColumn<QJsonObject>("fabric");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("links");
        const QString image = QStringLiteral("<img src=\"file:///etc/passwd\">");
        QTest::newRow("image in the name") << QJsonObject{{"name", image}} << "nameLabel" << image << QStringList{};
        QTest::newRow("image in the description")
            << QJsonObject{{"description", image}} << "descriptionLabel" << image << QStringList{};
        QTest::newRow("link in an author") << QJsonObject{{"name", "m"}, {"authors", QJsonArray{"<a href=\"file:///x\">me</a>"}}}
                                           << "nameLabel" << "m by <a href=\"file:///x\">me</a>" << QStringList{};
        // An address with another scheme makes no link, and the name is shown as if no homepage
        // were given.
        QTest::newRow("script homepage")
            << QJsonObject{{"name", "m"}, {"contact", QJsonObject{{"homepage", "javascript:alert(1)"}}}} << "nameLabel"
            << "m" << QStringList{};
        QTest::newRow("file homepage")
            << QJsonObject{{"name", "m"}, {"contact", QJsonObject{{"homepage", "file:///etc/passwd"}}}} << "nameLabel"
            << "m" << QStringList{};
        // The quote and brackets would end the href attribute early if copied as they are.
        // Percent-encoded, they stay part of one address.
        QTest::newRow("quoted homepage")
            << QJsonObject{{"name", "m"}, {"contact", QJsonObject{{"homepage", "https://a.test/\">" + image}}}}
            << "nameLabel" << "m"
            << QStringList{"https://a.test/%22%3E%3Cimg%20src=%22file:///etc/passwd%22%3E"};
        // With a name to show, the refused address is dropped; in the next row, where there is
        // none, it appears as plain text.
        QTest::newRow("script licence url")
            << QJsonObject{{"license", QJsonArray{QJsonObject{{"name", "MIT"}, {"url", "javascript:alert(1)"}}}}}
            << "licenseLabel" << "License: MIT" << QStringList{};
        QTest::newRow("file licence url without a name")
            << QJsonObject{{"license", QJsonArray{QJsonObject{{"url", "file:///etc/passwd"}}}}} << "licenseLabel"
            << "License: file:///etc/passwd" << QStringList{};
        QTest::newRow("image in a licence description")
            << QJsonObject{{"license", QJsonArray{QJsonObject{{"name", "X"}, {"description", image}}}}} << "licenseLabel"
            << "License: X " + image << QStringList{};
        QTest::newRow("file issue tracker")
            << QJsonObject{{"contact", QJsonObject{{"issues", "file:///etc/passwd"}}}} << "issueTrackerLabel"
            << "Report issues to: file:///etc/passwd" << QStringList{};
        // The visible text keeps the address as typed, while the target is encoded, so the onclick
        // part never becomes an attribute.
        QTest::newRow("quoted issue tracker")
            << QJsonObject{{"contact", QJsonObject{{"issues", "https://a.test/\" onclick=\"x"}}}} << "issueTrackerLabel"
            << "Report issues to: https://a.test/\" onclick=\"x" << QStringList{"https://a.test/%22%20onclick=%22x"};
    }
    void hostileMods()
    {
        QFETCH(QJsonObject, fabric);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QFETCH(QStringList, links);
        auto mod = modFromFile(fabric);
        QVERIFY(mod);
        m_frame->showMod(*mod);
        // The fetched column named label hides the method, so the call needs this->.
        const InfoFrameShown result = shownBy(this->label(qPrintable(label))->text());
        QCOMPARE(result.text, shown);
        QCOMPARE(result.links, links);
        // The row checks one label only; this covers the others, which were filled from the same
        // mod.
        checkEveryLabelIsSafe();
    }

    void resourcePack()
    {
        // Three components cover a colour given as a field, an old section sign code with a tag
        // beside it, and a click event that opens an address.
        const QJsonArray description{
            QJsonObject{{"text", "Red "}, {"color", "red"}},
            QJsonObject{{"text", kSection + "aGreen <img src=\"file:///etc/passwd\">"}},
            QJsonObject{{"text", "site"},
                        {"clickEvent", QJsonObject{{"action", "open_url"}, {"value", "https://pack.test/?a&b"}}}},
        };
        ResourcePack pack(QFileInfo(packFolder({{"pack.mcmeta", mcmeta(description)}, {"pack.png", pngBytes(16, 16)}})));
        QVERIFY(DataPackUtils::process(&pack, DataPackUtils::ProcessingLevel::Full));
        // Set after processing. The quote in the project id would break out of the link's
        // attribute if it were not encoded.
        pack.setMetadata(record(QStringLiteral("<b>Pack</b>"), QStringLiteral("x\"><img src=\"file:///etc/passwd\">")));
        m_frame->showResourcePack(pack);

        const InfoFrameShown name = shownBy(label("nameLabel")->text());
        QCOMPARE(name.text, QStringLiteral("<b>Pack</b>"));
        QCOMPARE(name.links.size(), 1);
        // Only the end is compared, so the test does not depend on the site the link leads to.
        QVERIFY(name.links.first().endsWith(QStringLiteral("/mod/x%22%3E%3Cimg%20src=%22file:///etc/passwd%22%3E")));
        const InfoFrameShown shown = shownBy(label("descriptionLabel")->text());
        QCOMPARE(shown.text, "Red Green <img src=\"file:///etc/passwd\">site");
        QCOMPARE(shown.links, QStringList{"https://pack.test/?a&b"});
        // The green comes from the section sign code inside the second component, so such codes
        // are rendered there too.
        QVERIFY(label("descriptionLabel")->text().contains(QStringLiteral("color: #55FF55;")));
        QVERIFY(!label("iconLabel")->isHidden());
        checkEveryLabelIsSafe();
    }

    // A pack without a description still gets a visible label, holding what renderColorCodes makes
    // of an empty text. A mod without one has its label hidden.
    void packWithEmptyDescription()
    {
        ResourcePack pack(QFileInfo(packFolder({{"pack.mcmeta", mcmeta(QJsonValue::Undefined)}})));
        QVERIFY(DataPackUtils::process(&pack, DataPackUtils::ProcessingLevel::Full));
        m_frame->showResourcePack(pack);
        QVERIFY(!label("descriptionLabel")->isHidden());
        QCOMPARE(label("descriptionLabel")->text(), QStringLiteral("<html></html>"));
        QVERIFY(label("iconLabel")->isHidden());
    }

    // The record has a project id, which is enough for a link on a resource pack's name, but a
    // data pack's name stays plain.
    void dataPackNameHasNoLink()
    {
        DataPack pack(QFileInfo(packFolder({{"pack.mcmeta", mcmeta("plain")}})));
        QVERIFY(DataPackUtils::process(&pack, DataPackUtils::ProcessingLevel::Full));
        pack.setMetadata(record(QStringLiteral("Data"), QStringLiteral("abc")));
        m_frame->showDataPack(pack);
        QCOMPARE(label("nameLabel")->text(), ::renderColorCodes(QStringLiteral("Data")));
        QCOMPARE(shownBy(label("descriptionLabel")->text()).text, QStringLiteral("plain"));
    }

    void texturePack()
    {
        // The description is the plain content of pack.txt, not JSON. It is stored as UTF-8, where
        // the section sign takes two bytes.
        TexturePack pack(QFileInfo(packFolder({{"pack.txt", (kSection + "cRed <b>&\nsecond").toUtf8()},
                                                {"pack.png", pngBytes(32, 32)}})));
        QVERIFY(TexturePackUtils::process(pack));
        m_frame->showTexturePack(pack);
        QCOMPARE(label("descriptionLabel")->text(), ::renderColorCodes(kSection + "cRed <b>&\nsecond"));
        QCOMPARE(shownBy(label("descriptionLabel")->text()).text, QStringLiteral("Red <b>&\nsecond"));
        // A 32 by 32 icon is enlarged, so small pictures are scaled up to the same frame as large
        // ones are scaled down to.
        QCOMPARE(label("iconLabel")->pixmap().size(), QSize(64, 64));
        checkEveryLabelIsSafe();
    }

    // Showing a shader pack sets the name and the icon but does not touch the description, so the
    // text of the pack shown before remains. The resource pack is shown first to give it something
    // to keep.
    void shaderPackKeepsTheDescription()
    {
        ResourcePack previous(QFileInfo(packFolder({{"pack.mcmeta", mcmeta("kept")}, {"pack.png", pngBytes(8, 8)}})));
        QVERIFY(DataPackUtils::process(&previous, DataPackUtils::ProcessingLevel::Full));
        m_frame->showResourcePack(previous);
        QVERIFY(!label("iconLabel")->isHidden());

        ShaderPack shaders(QFileInfo(packFolder({{"shaders/final.fsh", "void main(){}"}})));
        QVERIFY(ShaderPackUtils::process(shaders));
        shaders.setMetadata(record(QStringLiteral("Shiny"), QStringLiteral("shiny")));
        m_frame->showShaderPack(shaders);
        QCOMPARE(shownBy(label("nameLabel")->text()).text, QStringLiteral("Shiny"));
        QCOMPARE(shownBy(label("nameLabel")->text()).links.size(), 1);
        QCOMPARE(shownBy(label("descriptionLabel")->text()).text, QStringLiteral("kept"));
        // The earlier pack's icon must go, as this one has no picture of its own.
        QVERIFY(label("iconLabel")->isHidden());
    }
};

// Creates the QApplication that widgets need. The moc include after it is required because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(InfoFrameTest)
#include "InfoFrameTest.moc"

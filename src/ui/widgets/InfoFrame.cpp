/*
 * Shows the details of a mod or pack as rich text labels in a scroll area beside an icon. The show
 * functions turn an item's fields into HTML, using renderCodes() for text with section sign codes,
 * and pass it to the setters. A text setter hides its label when given nothing, and
 * updateHiddenState() hides the frame once the text labels are all hidden. Descriptions and
 * licences that are too long are cut and end in a link; the whole text is kept in a member and
 * shown in one shared message box on a click.
 */
#include "ui/widgets/InfoFrame.h"

#include "content/DataPack.h"
#include "content/Mod.h"
#include "content/ResourcePack.h"
#include "content/ShaderPack.h"
#include "content/TexturePack.h"
#include "ui/dialogs/CustomMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <array>
#include <utility>
#include <optional>

namespace {
constexpr int kShownCharacters = 290;
// Leaves room for the three dots: 287 + 3 = 290.
constexpr int kLicenseCut = 287;
// The target is not a web address, so webHref() rejects it and hovering over it sets no tooltip.
const QString kEllipsisLink = QStringLiteral("<a href=\"#mod_desc\">...</a>");
constexpr QChar kSectionSign(0x00A7);

// The code is a lower case hexadecimal digit used as an index: c is 2 + 10 = 12, which is #FF5555.
// Other characters give an empty string, by which renderCodes() knows that the code is no colour.
QString colourOf(QChar code)
{
    static const std::array<const char*, 16> colours = {
        "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#FFAA00", "#AAAAAA",
        "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
    };
    const char16_t c = code.unicode();
    if (c >= u'0' && c <= u'9')
        return QString::fromLatin1(colours[c - u'0']);
    if (c >= u'a' && c <= u'f')
        return QString::fromLatin1(colours[c - u'a' + 10]);
    return {};
}

QString styleTagOf(QChar code)
{
    switch (code.unicode()) {
    case u'l':
        return QStringLiteral("b");
    case u'm':
        return QStringLiteral("s");
    case u'n':
        return QStringLiteral("u");
    case u'o':
        return QStringLiteral("i");
    default:
        return {};
    }
}

void appendEscaped(QString& out, QChar c)
{
    switch (c.unicode()) {
    case u'<':
        out += QLatin1String("&lt;");
        break;
    case u'>':
        out += QLatin1String("&gt;");
        break;
    case u'&':
        out += QLatin1String("&amp;");
        break;
    case u'"':
        out += QLatin1String("&quot;");
        break;
    default:
        out += c;
    }
}

// Decides what happens to ordinary characters: plain text is escaped on the way out, while escaped
// markup is copied, since escaping it twice would show its entities as text.
enum class Input { PlainText, EscapedHtml };

// EscapedHtml is markup whose text is already escaped (a pack description):
// its tags are copied whole, so codes only ever land between tags.
QString renderCodes(const QString& text, Input input)
{
    QString out = QStringLiteral("<html>");
    // Codes have no closing form, so the tags they open are stacked and closed in reverse, at an r
    // code or at the end. A second colour opens inside the first and, being innermost, takes
    // effect.
    QStringList open;
    auto closeAll = [&] {
        while (!open.isEmpty())
            out += QStringLiteral("</%1>").arg(open.takeLast());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (input == Input::EscapedHtml && c == u'<') {
            const qsizetype end = text.indexOf(u'>', i);
            // An unclosed tag takes the rest of the text. The index stops one short because the
            // loop adds one.
            const qsizetype stop = end < 0 ? text.size() : end + 1;
            out += QStringView(text).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        // A sign at the very end has no code after it and counts as an ordinary character; this
        // test also keeps the read at i + 1 in range.
        if (c != kSectionSign || i + 1 == text.size()) {
            if (input == Input::PlainText)
                appendEscaped(out, c);
            else
                out += c;
            continue;
        }
        const QChar code = text.at(i + 1);
        if (const QString colour = colourOf(code); !colour.isEmpty()) {
            out += QStringLiteral("<span style=\"color: %1;\">").arg(colour);
            open.append(QStringLiteral("span"));
        } else if (const QString tag = styleTagOf(code); !tag.isEmpty()) {
            out += QStringLiteral("<%1>").arg(tag);
            open.append(tag);
        } else if (code == u'r') {
            closeAll();
        } else {
            out += kSectionSign;
            if (input == Input::EscapedHtml && code == u'<')
                continue;  // the tag is copied on the next turn
            if (input == Input::PlainText)
                appendEscaped(out, code);
            else
                out += code;
        }
        ++i;
    }
    closeAll();
    out += QLatin1String("</html>");
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

// The address as a link target, when it is a web address.
std::optional<QString> webHref(const QString& address)
{
    // An address without a host, or with a scheme such as mailto, gets no link. The result is
    // encoded and then escaped, so that a quote in it cannot end the attribute it is put in.
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
}

// A link around html when the address is a web address, else html alone.
QString linked(const QString& address, const QString& html)
{
    // One arg() call fills both places in a single pass. Chained calls would take the start of a
    // %2F in the encoded address for the second place. The html goes in as it is and must be
    // escaped already.
    if (const auto href = webHref(address))
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(*href, html);
    return html;
}

QString escapedLines(const QString& text)
{
    // Escaped first; the other order would escape the inserted br tags too.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// Trimmed at both ends, with each run of line feeds made one.
QString collapsed(const QString& text)
{
    static const QRegularExpression lineFeeds(QStringLiteral("\n\n+"));
    return text.trimmed().replace(lineFeeds, QStringLiteral("\n"));
}

void keepToolTipForWebLinks(QLabel* label)
{
    // Leaving a link reports an empty link, which webHref() rejects, so the last web address stays
    // as the tooltip.
    QObject::connect(label, &QLabel::linkHovered, label, [label](const QString& link) {
        if (webHref(link))
            label->setToolTip(link);
    });
}

QLabel* makeTextLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    // With this on, the label opens links itself and does not send linkActivated(). The setters
    // switch it off when they cut a text, so that a click on the ellipsis reaches its handler.
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                   | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}
}  // namespace

QString renderColorCodes(const QString& text)
{
    return renderCodes(text, Input::PlainText);
}

InfoFrame::InfoFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("InfoFrame"));
    resize(527, 120);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setMaximumSize(QWIDGETSIZE_MAX, 120);

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("iconLabel"));
    m_iconLabel->setMinimumSize(0, 0);
    m_iconLabel->setMaximumSize(64, 64);
    m_iconLabel->setScaledContents(false);
    m_iconLabel->setMargin(0);
    layout->addWidget(m_iconLabel);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_scrollArea->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    auto* column = new QVBoxLayout(contents);
    column->setObjectName(QStringLiteral("verticalLayout"));
    m_nameLabel = makeTextLabel(contents, "nameLabel");
    m_descriptionLabel = makeTextLabel(contents, "descriptionLabel");
    m_descriptionLabel->setToolTip(QString());
    m_issueTrackerLabel = makeTextLabel(contents, "issueTrackerLabel");
    m_licenseLabel = makeTextLabel(contents, "licenseLabel");
    column->addWidget(m_nameLabel);
    column->addWidget(m_descriptionLabel);
    column->addWidget(m_issueTrackerLabel);
    column->addWidget(m_licenseLabel);
    // The column has to be in place before the area takes the widget, which the area then owns.
    m_scrollArea->setWidget(contents);
    layout->addWidget(m_scrollArea);

    m_descriptionLabel->hide();
    m_nameLabel->hide();
    m_licenseLabel->hide();
    m_issueTrackerLabel->hide();
    for (QLabel* label : {m_iconLabel, m_descriptionLabel, m_nameLabel, m_licenseLabel, m_issueTrackerLabel})
        keepToolTipForWebLinks(label);
    updateHiddenState();
}

InfoFrame::~InfoFrame() = default;

void InfoFrame::setName(const QString& text)
{
    // The show functions set the name first, so a new item starts scrolled to the top.
    resetScroll();
    if (text.isEmpty()) {
        m_nameLabel->hide();
    } else {
        m_nameLabel->setText(text);
        m_nameLabel->show();
    }
    updateHiddenState();
}

void InfoFrame::setDescription(const QString& text)
{
    if (text.isEmpty()) {
        m_descriptionLabel->hide();
        updateHiddenState();
        return;
    }
    m_descriptionLabel->show();
    updateHiddenState();
    m_descriptionLabel->setToolTip(QString());

    QTextDocument document;
    // The length is measured on the parsed document, so tags do not count. characterCount()
    // includes the closing paragraph separator.
    document.setHtml(text);
    if (document.characterCount() <= kShownCharacters) {
        disconnect(m_descriptionLabel, &QLabel::linkActivated, this, &InfoFrame::descriptionEllipsisHandler);
        m_descriptionLabel->setOpenExternalLinks(true);
        m_descriptionLabel->setTextFormat(Qt::AutoText);
        m_descriptionLabel->setText(collapsed(text));
        return;
    }
    m_descriptionLabel->setOpenExternalLinks(false);
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_fullDescription = text;
    // Cut in the document, so the cut never falls inside a tag.
    QTextCursor cursor(&document);
    // Of 400 characters the first 290 stay: the selection from there to the end is removed, and
    // the link is inserted where that leaves the cursor.
    cursor.setPosition(kShownCharacters);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertHtml(kEllipsisLink);
    m_descriptionLabel->setText(document.toHtml());
    // Without the unique type each long description would add a connection, and one click would
    // run the handler several times.
    connect(m_descriptionLabel, &QLabel::linkActivated, this, &InfoFrame::descriptionEllipsisHandler,
            Qt::UniqueConnection);
}

void InfoFrame::setLicense(const QString& text)
{
    showLicense({{text, {}}});
}

void InfoFrame::showLicense(const QList<TextPiece>& pieces)
{
    // Each character with the piece it came from: measured and cut on the
    // plain text, escaped and linked afterwards.
    QList<std::pair<QChar, qsizetype>> whole;
    for (qsizetype p = 0; p < pieces.size(); ++p)
        for (QChar c : pieces.at(p).text)
            whole.append({c, p});
    if (whole.isEmpty()) {
        m_licenseLabel->hide();
        updateHiddenState();
        return;
    }
    m_licenseLabel->show();
    updateHiddenState();
    m_licenseLabel->setToolTip(QString());

    // Neighbouring characters of one piece form a single run with one link, which is closed even
    // when count falls inside it. With a linked "MIT" followed by plain text, a count of 5 gives
    // the linked name and two plain characters.
    auto render = [&pieces](const QList<std::pair<QChar, qsizetype>>& chars, qsizetype count) {
        QString html;
        for (qsizetype i = 0; i < count;) {
            const qsizetype piece = chars.at(i).second;
            QString run;
            for (; i < count && chars.at(i).second == piece; ++i)
                run += chars.at(i).first;
            html += linked(pieces.at(piece).address, escapedLines(run));
        }
        return html;
    };
    qsizetype first = 0;
    qsizetype last = whole.size();
    while (first < last && whole.at(first).first.isSpace())
        ++first;
    while (last > first && whole.at(last - 1).first.isSpace())
        --last;
    QList<std::pair<QChar, qsizetype>> shown;
    // Keeps the first of a run of line feeds, even where the run spans pieces. The test for first
    // also keeps i - 1 from going below zero.
    for (qsizetype i = first; i < last; ++i)
        if (whole.at(i).first != u'\n' || i == first || whole.at(i - 1).first != u'\n')
            shown.append(whole.at(i));

    if (shown.size() <= kShownCharacters) {
        disconnect(m_licenseLabel, &QLabel::linkActivated, this, &InfoFrame::licenseEllipsisHandler);
        m_licenseLabel->setOpenExternalLinks(true);
        m_licenseLabel->setTextFormat(Qt::RichText);
        m_licenseLabel->setText(QStringLiteral("<html><body>%1</body></html>").arg(render(shown, shown.size())));
        return;
    }
    m_licenseLabel->setOpenExternalLinks(false);
    m_licenseLabel->setTextFormat(Qt::RichText);
    // The box gets the text untrimmed and with its blank lines. The label gets the first 287
    // characters of the shortened text, which has more than 290 here.
    m_fullLicense = QStringLiteral("<html><body>%1</body></html>").arg(render(whole, whole.size()));
    m_licenseLabel->setText(
        QStringLiteral("<html><body>%1%2</body></html>").arg(render(shown, kLicenseCut), kEllipsisLink));
    connect(m_licenseLabel, &QLabel::linkActivated, this, &InfoFrame::licenseEllipsisHandler, Qt::UniqueConnection);
}

void InfoFrame::setIssueTracker(const QString& text)
{
    if (text.isEmpty()) {
        m_issueTrackerLabel->hide();
    } else {
        m_issueTrackerLabel->setText(text);
        m_issueTrackerLabel->show();
    }
    updateHiddenState();
}

// The image has no say in whether the frame shows, so updateHiddenState() is not called.
void InfoFrame::setImage(const QPixmap& image)
{
    if (image.isNull()) {
        m_iconLabel->hide();
    } else {
        m_iconLabel->setPixmap(image);
        m_iconLabel->show();
    }
}

void InfoFrame::updateHiddenState()
{
    // isHidden() tells whether a label itself was hidden. isVisible() would be false for the
    // labels of a hidden frame, and the frame could never come back.
    const bool empty = m_nameLabel->isHidden() && m_descriptionLabel->isHidden() && m_licenseLabel->isHidden()
                       && m_issueTrackerLabel->isHidden();
    setVisible(!empty);
}

void InfoFrame::resetScroll()
{
    m_scrollArea->horizontalScrollBar()->setValue(0);
    m_scrollArea->verticalScrollBar()->setValue(0);
}

void InfoFrame::clear()
{
    setName(QString());
    setDescription(QString());
    setLicense(QString());
    setImage(QPixmap());
    m_issueTrackerLabel->hide();
    updateHiddenState();
}

void InfoFrame::showMod(const Mod& mod)
{
    // setName() takes HTML, so a bare file name is escaped here, while renderColorCodes() escapes
    // as it goes. The authors are added after the link is closed and stay outside it.
    QString name = mod.name().isEmpty() ? mod.fileinfo().fileName().toHtmlEscaped() : renderColorCodes(mod.name());
    if (!mod.homepage().isEmpty())
        name = linked(mod.homepage(), name);
    if (!mod.authors().isEmpty())
        name += tr(" by ") + mod.authors().join(QStringLiteral(", ")).toHtmlEscaped();
    setName(name);

    // Even an empty text comes out of renderColorCodes() wrapped in html tags, which would show an
    // empty label.
    setDescription(mod.description().isEmpty() ? QString() : renderColorCodes(mod.description()));
    setImage(mod.icon(QSize(64, 64), Qt::KeepAspectRatio));

    QList<TextPiece> licenses;
    auto collected = [&licenses] { return !licenses.isEmpty(); };
    // A licence gives its name linked to its address, or the address itself when there is no name,
    // then its description unless that repeats the name.
    for (const ModLicense& license : mod.licenses()) {
        if (collected())
            licenses.append({QStringLiteral("\n"), {}});
        if (!license.name.isEmpty())
            licenses.append({license.name, license.url});
        else if (!license.url.isEmpty())
            licenses.append({license.url, license.url});
        if (!license.description.isEmpty() && license.description != license.name)
            licenses.append({QLatin1Char(' ') + license.description, {}});
    }
    if (collected()) {
        // The translated form around the list, whose links stay pieces of their own.
        const QString form = tr("License: %1");
        // "License: %1" has its marker at 9, which gives "License: " before the list and, from 11
        // on, nothing after it; a translation may put words there.
        const qsizetype at = form.indexOf(QLatin1String("%1"));
        licenses.prepend({form.left(at), {}});
        licenses.append({form.mid(at + 2), {}});
    }
    showLicense(licenses);

    if (mod.issueTracker().isEmpty())
        setIssueTracker(QString());
    else
        setIssueTracker(tr("Report issues to: ") + linked(mod.issueTracker(), mod.issueTracker().toHtmlEscaped()));
}

namespace {
QString packNameLine(const Resource& pack, bool withLink)
{
    const QString name = renderColorCodes(pack.name());
    return withLink && !pack.homepage().isEmpty() ? linked(pack.homepage(), name) : name;
}
}  // namespace

void InfoFrame::showResourcePack(ResourcePack& pack)
{
    setName(packNameLine(pack, true));
    // The stored description is markup with its text already escaped.
    setDescription(renderCodes(pack.description(), Input::EscapedHtml));
    setImage(pack.image(QSize(64, 64), Qt::KeepAspectRatio));
}

void InfoFrame::showTexturePack(TexturePack& pack)
{
    setName(packNameLine(pack, true));
    // Unlike the description of a resource or data pack, this one is treated as plain text and
    // escaped.
    setDescription(renderColorCodes(pack.description()));
    setImage(pack.image(QSize(64, 64), Qt::KeepAspectRatio));
}

void InfoFrame::showDataPack(DataPack& pack)
{
    setName(packNameLine(pack, false));
    setDescription(renderCodes(pack.description(), Input::EscapedHtml));
    setImage(pack.image(QSize(64, 64), Qt::KeepAspectRatio));
}

// Sets the name and clears the image; the other labels keep their state until clear() or another
// setter changes them.
void InfoFrame::showShaderPack(const ShaderPack& pack)
{
    setName(packNameLine(pack, true));
    setImage(QPixmap());
}

void InfoFrame::descriptionEllipsisHandler(const QString&)
{
    showEllipsisBox(m_fullDescription);
}

void InfoFrame::licenseEllipsisHandler(const QString&)
{
    showEllipsisBox(m_fullLicense);
}

void InfoFrame::showEllipsisBox(const QString& text)
{
    // One box serves both texts: while it is open, another click replaces its text instead of
    // opening a second box.
    if (m_currentBox) {
        m_currentBox->setText(text);
        return;
    }
    m_currentBox = makeSelectableMessageBox(this, QString(), text, QMessageBox::NoIcon, QMessageBox::Ok,
                                            QMessageBox::NoButton);
    m_currentBox->setTextFormat(Qt::RichText);
    connect(m_currentBox, &QMessageBox::finished, this, &InfoFrame::boxClosed);
    m_currentBox->setModal(false);
    m_currentBox->show();
}

void InfoFrame::boxClosed(int)
{
    // Without this the next click would write into the closed box instead of opening a new one.
    m_currentBox = nullptr;
}

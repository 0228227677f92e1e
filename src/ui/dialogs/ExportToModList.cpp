/*
 * Turns a list of mods into one block of text, either in a fixed format or by filling in a line
 * template for each mod. For a fixed format, the switch calls that format's entry helper per mod;
 * the helper starts from the name, adds the extras whose flags are set, and the results are
 * joined. Escaping differs by format and happens while an entry is built or, for JSON, when the
 * document is written. The mods are only read, and no pointer in the list may be null.
 */
#include "ui/dialogs/ExportToModList.h"

#include "content/Mod.h"
#include "platforms/Packwiz.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace ExportToModList {

namespace {

// The mod's own version, else the file id its provider metadata holds.
QString versionOf(const Mod* mod)
{
    const QString own = mod->version();
    if (!own.isEmpty())
        return own;
    // Without metadata the result is empty. A CSV row then keeps an empty field for the version,
    // while the other fixed formats leave it out.
    if (const std::shared_ptr<Packwiz::V1::Mod> meta = mod->metadata())
        return meta->fileId.toString();
    return {};
}

QString fileNameOf(const Mod* mod)
{
    return mod->fileinfo().fileName();
}

QString htmlEntry(const Mod* mod, OptionalData extras)
{
    QString line = mod->name().toHtmlEscaped();
    // The link goes around the name alone, so this step has to come before anything else is added
    // to the line.
    if (extras & Url) {
        const QString url = mod->homepage().toHtmlEscaped();
        // Both values go in with one arg call. With two chained calls, a sequence such as %1F in
        // the address would be taken for a place marker by the second call.
        if (!url.isEmpty())
            line = QStringLiteral("<a href=\"%1\">%2</a>").arg(url, line);
    }
    if (extras & Version) {
        const QString version = versionOf(mod);
        if (!version.isEmpty())
            line += QStringLiteral(" [%1]").arg(version.toHtmlEscaped());
    }
    if (extras & Authors) {
        const QStringList authors = mod->authors();
        if (!authors.isEmpty())
            line += QStringLiteral(" by ") + authors.join(QStringLiteral(", ")).toHtmlEscaped();
    }
    if (extras & FileName)
        line += QStringLiteral(" (%1)").arg(fileNameOf(mod).toHtmlEscaped());
    return QStringLiteral("<li>%1</li>").arg(line);
}

QString markdownEntry(const Mod* mod, OptionalData extras)
{
    // The name is escaped before the link is built, because escaping the finished line would turn
    // the link's own brackets into plain text.
    QString line = toMarkdownEscaped(mod->name());
    if (extras & Url) {
        const QString url = mod->homepage();
        if (!url.isEmpty())
            line = QStringLiteral("[%1](%2)").arg(line, url);
    }
    if (extras & Version) {
        const QString version = toMarkdownEscaped(versionOf(mod));
        if (!version.isEmpty())
            line += QStringLiteral(" [%1]").arg(version);
    }
    if (extras & Authors) {
        const QStringList authors = mod->authors();
        if (!authors.isEmpty())
            line += QStringLiteral(" by ") + toMarkdownEscaped(authors.join(QStringLiteral(", ")));
    }
    if (extras & FileName)
        line += QStringLiteral(" (%1)").arg(toMarkdownEscaped(fileNameOf(mod)));
    return QStringLiteral("- ") + line;
}

QString plainEntry(const Mod* mod, OptionalData extras)
{
    QString line = mod->name();
    if (extras & Url) {
        const QString url = mod->homepage();
        if (!url.isEmpty())
            line += QStringLiteral(" (%1)").arg(url);
    }
    if (extras & Version) {
        const QString version = versionOf(mod);
        if (!version.isEmpty())
            line += QStringLiteral(" [%1]").arg(version);
    }
    if (extras & Authors) {
        const QStringList authors = mod->authors();
        if (!authors.isEmpty())
            line += QStringLiteral(" by ") + authors.join(QStringLiteral(", "));
    }
    if (extras & FileName)
        line += QStringLiteral(" (%1)").arg(fileNameOf(mod));
    return line;
}

QJsonObject jsonEntry(const Mod* mod, OptionalData extras)
{
    QJsonObject entry;
    // QJsonObject keeps its keys sorted, so the order of these assignments does not show in the
    // output. A url, version or authors key is left out when its value is empty.
    entry[QStringLiteral("name")] = mod->name();
    if (extras & Url) {
        const QString url = mod->homepage();
        if (!url.isEmpty())
            entry[QStringLiteral("url")] = url;
    }
    if (extras & Version) {
        const QString version = versionOf(mod);
        if (!version.isEmpty())
            entry[QStringLiteral("version")] = version;
    }
    if (extras & Authors) {
        const QStringList authors = mod->authors();
        if (!authors.isEmpty())
            entry[QStringLiteral("authors")] = QJsonArray::fromStringList(authors);
    }
    if (extras & FileName)
        entry[QStringLiteral("filename")] = fileNameOf(mod);
    return entry;
}

// RFC 4180: a field holding a separator, a quote or a line break is quoted,
// its quotes doubled, so names from mod files cannot shift the columns.
QString csvField(const QString& value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    // The value a"b becomes "a""b", the outer quotes included.
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvEntry(const Mod* mod, OptionalData extras)
{
    // An extra that was asked for gets its field even when empty, so all rows of one export have
    // the same number of columns. Name, Url and Version for a mod without a homepage give
    // "Foo,,1.2".
    QStringList fields{ csvField(mod->name()) };
    if (extras & Url)
        fields << csvField(mod->homepage());
    if (extras & Version)
        fields << csvField(versionOf(mod));
    if (extras & Authors) {
        const QStringList authors = mod->authors();
        // Several authors are always one quoted field, joined without blanks.
        if (authors.size() > 1) {
            QString joined = authors.join(QLatin1Char(','));
            joined.replace(QLatin1String("\""), QLatin1String("\"\""));
            fields << QLatin1Char('"') + joined + QLatin1Char('"');
        } else {
            // With no authors, value(0) gives an empty string, where at(0) would be out of range.
            fields << csvField(authors.value(0));
        }
    }
    if (extras & FileName)
        fields << csvField(fileNameOf(mod));
    return fields.join(QLatin1Char(','));
}

}  // namespace

// With no mods, HTML still gives its frame around an empty list and JSON an empty array, while the
// line-based formats give an empty string.
QString exportToModList(QList<Mod*> mods, Format format, OptionalData extras)
{
    QStringList lines;
    switch (format) {
        case HTML:
            for (const Mod* mod : mods)
                lines << htmlEntry(mod, extras);
            return QStringLiteral("<html><body><ul>\n\t%1\n</ul></body></html>").arg(lines.join(QStringLiteral("\n\t")));
        case Markdown:
            for (const Mod* mod : mods)
                lines << markdownEntry(mod, extras);
            return lines.join(QLatin1Char('\n'));
        case Plaintext:
            for (const Mod* mod : mods)
                lines << plainEntry(mod, extras);
            return lines.join(QLatin1Char('\n'));
        case JSON: {
            QJsonArray array;
            for (const Mod* mod : mods)
                array.append(jsonEntry(mod, extras));
            return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        }
        case CSV:
            for (const Mod* mod : mods)
                lines << csvEntry(mod, extras);
            return lines.join(QLatin1Char('\n'));
        // Custom has no case here, as it needs a template and belongs to the other overload;
        // passing it gives "unknown format:5".
        default:
            return QStringLiteral("unknown format:%1").arg(static_cast<unsigned>(format));
    }
}

QString exportToModList(QList<Mod*> mods, QString lineTemplate)
{
    QStringList lines;
    for (const Mod* mod : mods) {
        // Each replace works in place, so every mod needs its own copy of the template. Text
        // around an empty value stays: "{name} [{version}]" for a mod Foo without a version gives
        // "Foo []".
        QString line = lineTemplate;
        line.replace(QLatin1String("{name}"), mod->name());
        line.replace(QLatin1String("{mod_id}"), mod->modId());
        line.replace(QLatin1String("{url}"), mod->homepage());
        line.replace(QLatin1String("{version}"), versionOf(mod));
        line.replace(QLatin1String("{authors}"), mod->authors().join(QStringLiteral(", ")));
        line.replace(QLatin1String("{filename}"), fileNameOf(mod));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString toMarkdownEscaped(QString text)
{
    // One pass: a replace per special character rebuilt each text eighteen
    // times, most of what a long Markdown list cost to make.
    static const QString special = QStringLiteral("\\`*_{}[]<>()#+-.!|");
    qsizetype first = 0;
    while (first < text.size() && !special.contains(text.at(first)))
        ++first;
    if (first == text.size())
        return text;
    QString escaped;
    // Leaves room for one backslash per two remaining characters; the string grows by itself if
    // more are needed. For "a_b-c" first is 1, so 5 + 4 / 2 + 1 = 8 are reserved and 7 used.
    escaped.reserve(text.size() + (text.size() - first) / 2 + 1);
    escaped.append(QStringView(text).first(first));
    // A backslash in the text is special too and gets doubled, but the ones added here are not
    // escaped again, because the loop reads text and writes escaped.
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (special.contains(c))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped;
}

}  // namespace ExportToModList

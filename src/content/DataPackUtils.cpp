/*
 * Reads a pack's pack.mcmeta and pack.png and stores what they hold through the pack's setters.
 * process() picks the zip or folder reader by pack type; both hand the raw bytes to
 * processMCMeta() and processPackPNG(), so the two layouts share one parser. Without an accepted
 * pack.mcmeta the result is false. The description passes through a recursive group of component
 * functions that turn JSON into HTML. The validate functions run the same readers on a temporary
 * pack, and loadPackImage() fetches the image alone.
 */
#include "content/DataPackUtils.h"

#include "content/ContentArchive.h"
#include "content/DataPack.h"
#include "content/PackFormatTable.h"
#include "content/ResourcePack.h"
#include "core/FileSystem.h"
#include "core/Json.h"

#include <QDebug>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <optional>

namespace DataPackUtils {

namespace {

// A regular file directly in the pack's folder.
std::optional<QByteArray> readFolderFile(const DataPack* pack, const QString& name)
{
    return ContentArchive::readRegularFile(FS::combinePath(pack->fileinfo().filePath(), name));
}

void warnNoMCMeta(const DataPack* pack)
{
    qWarning() << "Data pack at" << pack->fileinfo().filePath() << "does not have a valid pack.mcmeta";
}

void warnNoPNG(const DataPack* pack)
{
    qWarning() << "Data pack at" << pack->fileinfo().filePath() << "does not have a valid pack.png";
}

// An accepted value is put into a style attribute without escaping, so this list and pattern are
// what keep quotes and further declarations out: "#12ab9F" passes, "#fff" and "red;x" do not.
bool isGameColour(const QString& colour)
{
    static const QSet<QString> names = {"black", "dark_blue", "dark_green", "dark_aqua", "dark_red", "dark_purple",
                                        "gold", "gray", "dark_gray", "blue", "green", "aqua", "red", "light_purple",
                                        "yellow", "white"};
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return names.contains(colour) || hex.match(colour).hasMatch();
}

bool isWebLink(const QString& link)
{
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// The range of a "supported_formats" value: a number, a [min, max] list or
// an object with "min_inclusive" and "max_inclusive".
std::pair<DataPack::Format, DataPack::Format> readSupportedFormats(const QJsonValue& value)
{
    if (value.isArray()) {
        const QJsonArray range = value.toArray();
        // at() past the end gives an undefined value, which toInt(0) turns into 0, so a short list
        // like [15] reads as (15,0) to (0,0) rather than failing.
        return {{range.at(0).toInt(0), 0}, {range.at(1).toInt(0), 0}};
    }
    if (value.isObject()) {
        const QJsonObject range = value.toObject();
        return {{range.value(QLatin1String("min_inclusive")).toInt(0), 0},
                {range.value(QLatin1String("max_inclusive")).toInt(0), 0}};
    }
    const int format = value.toInt(0);
    return {{format, 0}, {format, 0}};
}

// A maximum given as a bare major covers every minor revision of it: it is
// stored as the highest revision of that major the pack's own table lists.
DataPack::Format everyMinorOf(const DataPack* pack, int major)
{
    DataPack::Format widest{major, 0};
    // Major 0 is what the readers give for a missing or unusable value, so it stays (0,0) and is
    // not widened.
    if (major == 0)
        return widest;
    const PackFormatTable table = pack->packFormatTable();
    // Keys are ordered by major, then minor, so the walk starts at the first revision of this
    // major and stops at the next major. With keys (88,0), (88,1) and (89,0), major 88 gives
    // (88,1); a major the table lacks keeps (major,0).
    for (auto it = table.lowerBound({major, 0}); it != table.cend() && it.key().first == major; ++it)
        widest = it.key();
    return widest;
}

}  // namespace

bool process(DataPack* pack, ProcessingLevel level)
{
    switch (pack->type()) {
    case ResourceLayout::ZIPFILE:
        return processZIP(pack, level);
    case ResourceLayout::FOLDER:
        return processFolder(pack, level);
    default:
        qWarning() << "Invalid type for data pack parse task!";
        return false;
    }
}

// Reads the archive in one pass, taking entries in the order they are stored. A callback result of
// true ends the walk early, false goes on to the next entry, and an error makes the whole read
// fail.
bool processZIP(DataPack* pack, ProcessingLevel level)
{
    bool mcmetaSeen = false;
    bool pngSeen = false;
    bool mcmetaAccepted = false;
    bool pngAccepted = false;
    const bool full = level == ProcessingLevel::Full;

    auto walked = ContentArchive::walk(pack->fileinfo().filePath(), [&](ContentArchive::Entry& entry)
                                                                        -> std::expected<bool, QString> {
        const QByteArrayView name = entry.rawName();
        // Names are compared in full as raw bytes, so "data/pack.mcmeta" is no match. The seen
        // flags make the first entry of a name count; a second one falls through to skip().
        if (!mcmetaSeen && name == QByteArrayView("pack.mcmeta")) {
            mcmetaSeen = true;
            auto data = entry.readAll();
            if (!data)
                return std::unexpected(data.error());
            mcmetaAccepted = processMCMeta(pack, *data);
            if (!mcmetaAccepted)
                return true;
        } else if (full && !pngSeen && name == QByteArrayView("pack.png")) {
            pngSeen = true;
            auto data = entry.readAll();
            if (!data)
                return std::unexpected(data.error());
            pngAccepted = processPackPNG(pack, *data);
            if (!pngAccepted)
                return true;
        } else if (auto skipped = entry.skip(); !skipped) {
            return std::unexpected(skipped.error());
        }
        // Basic info needs pack.mcmeta alone, so the walk ends there; a full read goes on until
        // both files were seen.
        return mcmetaSeen && (!full || pngSeen);
    });

    if (!walked)
        return false;
    if (!mcmetaAccepted) {
        warnNoMCMeta(pack);
        return false;
    }
    if (full && !pngAccepted)
        warnNoPNG(pack);
    return true;
}

// The description file decides the result. An image that is missing or can't be decoded is logged,
// and the pack still counts as read.
bool processFolder(DataPack* pack, ProcessingLevel level)
{
    const std::optional<QByteArray> mcmeta = readFolderFile(pack, QStringLiteral("pack.mcmeta"));
    if (!mcmeta || !processMCMeta(pack, *mcmeta)) {
        warnNoMCMeta(pack);
        return false;
    }
    if (level == ProcessingLevel::Full) {
        const std::optional<QByteArray> png = readFolderFile(pack, QStringLiteral("pack.png"));
        if (!png || !processPackPNG(pack, *png))
            warnNoPNG(pack);
    }
    return true;
}

// Fractions and missing array elements become 0 through toInt(0): [88] gives (88,0), [88, 1] gives
// (88,1), and the string "88" gives (0,0).
std::pair<int, int> readFormatVersion(const QJsonValue& value)
{
    if (value.isArray()) {
        const QJsonArray version = value.toArray();
        return {version.at(0).toInt(0), version.at(1).toInt(0)};
    }
    if (value.isDouble())
        return {value.toInt(0), 0};
    return {0, 0};
}

// Stores nothing until the JSON has parsed and "pack" was found to be an object, so a rejected
// file leaves the pack's format and description as they were. Fields inside "pack" are read
// leniently: a wrong or missing number becomes 0, and a missing description becomes an empty
// string with a warning.
bool processMCMeta(DataPack* pack, QByteArray rawData)
{
    QJsonParseError error;
    const QJsonDocument document = parseJsonIgnoringTrailingGarbage(rawData, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "Failed to parse JSON:" << error.errorString();
        return false;
    }
    auto packObject = requireKey<QJsonObject>(document.object(), QStringLiteral("pack"), QString());
    if (!packObject) {
        qWarning() << "Could not parse data pack:" << packObject.error();
        return false;
    }

    const int packFormat = packObject->value(QLatin1String("pack_format")).toInt(0);
    DataPack::Format minFormat = readFormatVersion(packObject->value(QLatin1String("min_format")));
    const QJsonValue maxValue = packObject->value(QLatin1String("max_format"));
    DataPack::Format maxFormat = readFormatVersion(maxValue);
    // Only a bare number is widened. A max_format of [88, 1] names its minor and is kept as given.
    if (maxValue.isDouble())
        maxFormat = everyMinorOf(pack, maxFormat.first);
    // Packs from before the min/max keys give their range this way, in majors only.
    if (!packObject->contains(QLatin1String("min_format")) && !packObject->contains(QLatin1String("max_format"))
        && packObject->contains(QLatin1String("supported_formats"))) {
        // For [15, 18] this gives (15,0) and (18,0); the maximum is then widened, since these
        // values carry no minor.
        std::tie(minFormat, maxFormat) = readSupportedFormats(packObject->value(QLatin1String("supported_formats")));
        maxFormat = everyMinorOf(pack, maxFormat.first);
    }
    pack->setPackFormat(packFormat, minFormat, maxFormat);

    const QJsonValue description = packObject->value(QLatin1String("description"));
    pack->setDescription(processComponent(description));
    return true;
}

bool processPackPNG(DataPack* pack, QByteArray rawData)
{
    const QImage image = QImage::fromData(rawData);
    if (image.isNull()) {
        qWarning() << "Failed to parse pack.png.";
        return false;
    }
    pack->setImage(image);
    return true;
}

QString processComponent(const QJsonValue& value, bool strikethrough, bool underline)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString().toHtmlEscaped();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 6);
    case QJsonValue::Array:
        return processComponentArray(value.toArray(), strikethrough, underline);
    case QJsonValue::Object:
        return processComponentObject(value.toObject(), strikethrough, underline);
    default:
        qWarning() << "Invalid component type!";
        return {};
    }
}

QString processComponentArray(const QJsonArray& array, bool strikethrough, bool underline)
{
    QString html;
    for (const QJsonValue& element : array)
        html += processComponent(element, strikethrough, underline);
    return html;
}

// Builds from the inside out: own text, decoration tags, children, style span, then link. The
// order matters, because the span and link must enclose the children while the decoration tags
// enclose the own text alone.
QString processComponentObject(const QJsonObject& object, bool strikethrough, bool underline)
{
    const QJsonValue underlined = object.value(QLatin1String("underlined"));
    // A flag that isn't a boolean is ignored and the inherited one stays; an explicit false
    // switches it off.
    if (underlined.isBool())
        underline = underlined.toBool();
    const QJsonValue struck = object.value(QLatin1String("strikethrough"));
    if (struck.isBool())
        strikethrough = struck.toBool();

    QString html = object.value(QLatin1String("text")).toString().toHtmlEscaped();
    if (underline)
        html = QStringLiteral("<u>%1</u>").arg(html);
    if (strikethrough)
        html = QStringLiteral("<s>%1</s>").arg(html);
    // Children are added after the closing tags and get the flags as arguments, so an object child
    // can undo them; inside the tags an inherited underline could not be switched off.
    html += processComponentArray(object.value(QLatin1String("extra")).toArray(), strikethrough, underline);

    const QString style = componentStyle(object);
    if (!style.isEmpty())
        html = QStringLiteral("<span %1>%2</span>").arg(style, html);

    if (object.contains(QLatin1String("clickEvent"))) {
        const QJsonObject click = object.value(QLatin1String("clickEvent")).toObject();
        const QString action = click.value(QLatin1String("action")).toString();
        const QString url = click.value(QLatin1String("value")).toString();
        // The URL is escaped because it lands inside a quoted attribute. A link that fails the
        // test leaves the text without an anchor.
        if (action == QLatin1String("open_url") && !url.isEmpty() && isWebLink(url))
            html = QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), html);
    }
    return html;
}

QString componentStyle(const QJsonObject& object)
{
    QStringList declarations;
    const QString colour = object.value(QLatin1String("color")).toString();
    if (!colour.isEmpty() && isGameColour(colour))
        declarations << QStringLiteral("color: %1;").arg(colour);
    // Presence of the key matters, not just a true value: children sit inside the parent's span,
    // so "bold": false must write "normal" to cancel an inherited bold. Any value other than true
    // counts as false.
    if (object.contains(QLatin1String("bold")))
        declarations << QStringLiteral("font-weight: %1;")
                            .arg(object.value(QLatin1String("bold")) == QJsonValue(true) ? QStringLiteral("bold")
                                                                                         : QStringLiteral("normal"));
    if (object.contains(QLatin1String("italic")))
        declarations << QStringLiteral("font-style: %1;")
                            .arg(object.value(QLatin1String("italic")) == QJsonValue(true) ? QStringLiteral("italic")
                                                                                           : QStringLiteral("normal"));
    if (declarations.isEmpty())
        return {};
    return QStringLiteral("style=\"%1\"").arg(declarations.join(QLatin1Char(' ')));
}

namespace {

// Takes a DataPack reference so that resource packs use the same path. Parsing is not enough: the
// pack must also report itself valid, which is asked after the setters have run.
bool validatePack(DataPack& pack)
{
    bool processed = false;
    switch (pack.type()) {
    case ResourceLayout::ZIPFILE:
        processed = processZIP(&pack, ProcessingLevel::BasicInfoOnly);
        break;
    case ResourceLayout::FOLDER:
        processed = processFolder(&pack, ProcessingLevel::BasicInfoOnly);
        break;
    default:
        qWarning() << "Invalid type for data pack parse task!";
        return false;
    }
    return processed && pack.valid();
}

}  // namespace

bool validate(const QFileInfo& file)
{
    DataPack pack(file);
    return validatePack(pack);
}

bool validateResourcePack(const QFileInfo& file)
{
    ResourcePack pack(file);
    return validatePack(pack);
}

// Leaves pack.mcmeta unread and tells of failure only by a warning: the caller gets no result, and
// the pack keeps whatever image it had.
void loadPackImage(DataPack* pack)
{
    switch (pack->type()) {
    case ResourceLayout::ZIPFILE: {
        auto data = ContentArchive::readFile(pack->fileinfo().filePath(), QStringLiteral("pack.png"));
        if (!data || !processPackPNG(pack, *data))
            warnNoPNG(pack);
        break;
    }
    case ResourceLayout::FOLDER: {
        const std::optional<QByteArray> data = readFolderFile(pack, QStringLiteral("pack.png"));
        if (!data || !processPackPNG(pack, *data))
            warnNoPNG(pack);
        break;
    }
    default:
        qWarning() << "Invalid type for data pack parse task!";
        break;
    }
}

}  // namespace DataPackUtils

#include "core/settings/IniFileMap.h"

#include "core/AtomicSave.h"
#include "core/DataFile.h"
#include "core/Json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <expected>

#include <sys/vfs.h>
#include <unistd.h>
#include <optional>

namespace {

const QString versionKey = QStringLiteral("ConfigVersion");
const QString currentVersion = QStringLiteral("1.3");

// Window geometry and state keys that older forms kept as raw bytes.
const QStringList& windowStateKeys()
{
    static const QStringList keys{
        "MainWindowState",       "MainWindowGeometry",     "ConsoleWindowState",  "ConsoleWindowGeometry",
        "PagedGeometry",         "NewInstanceGeometry",    "ModDownloadGeometry", "RPDownloadGeometry",
        "TPDownloadGeometry",    "ShaderDownloadGeometry",
    };
    return keys;
}

bool needsQuoting(const QString& text)
{
    return text.contains(';') || text.contains('=') || text.contains(',');
}

QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            break;  // a lone backslash at the end is dropped
        const QChar next = text.at(i);
        if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else
            out += next;
    }
    return out;
}

// Index of the first '#' not preceded by a backslash, or -1.
qsizetype commentStart(const QString& line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '#' && (i == 0 || line.at(i - 1) != '\\'))
            return i;
    }
    return -1;
}

// Blanks every section header that names no section: a "[" without its "]"
// (QSettings would take the rest of the line as the section's name and file
// every key below it there, the player's settings under a typo), "[]" or
// "[ ]". Such a line is a bad line like any other: the keys after it stay in
// the section they were in. Gives the number of lines blanked.
int blankBadHeaders(QByteArray& data)
{
    int blanked = 0;
    bool continued = false;
    qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < data.size()) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QByteArrayView line = QByteArrayView(data).sliced(start, end - start).trimmed();
        // A value ending in a backslash goes on in the next line.
        const bool header = !continued && line.startsWith('[');
        continued = !header && line.endsWith('\\');
        if (header) {
            const qsizetype close = line.indexOf(']');
            if (close < 0 || line.sliced(1, close - 1).trimmed().isEmpty()) {
                std::fill(data.begin() + start, data.begin() + end, ' ');
                ++blanked;
            }
        }
        start = end + 1;
    }
    return blanked;
}

// Whether the text needs the INI reader: a "ConfigVersion" key in the general
// section marks the INI writer's form, and a section header without its "]"
// lets the INI reader report the file as malformed. Anything else is the plain
// key=value form, so that form is parsed once, by the line reader alone.
bool needsIniReader(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    bool general = true;
    bool versioned = false;
    while (!data.isEmpty()) {
        qsizetype end = 0;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QByteArrayView line = data.first(end).trimmed();
        data = data.sliced(end < data.size() ? end + 1 : end);
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            if (close < 0)
                return true;
            general = line.sliced(1, close - 1).trimmed().compare("general", Qt::CaseInsensitive) == 0;
            continue;
        }
        constexpr QByteArrayView key("ConfigVersion");
        if (general && !versioned && line.startsWith(key))
            versioned = line.sliced(key.size()).trimmed().startsWith('=');
    }
    return versioned;
}

// The INI writer's own form read without QSettings, when every line is plain:
// blank, "[General]", or key=value with a key the writer leaves unescaped and
// a value holding nothing it escapes, quotes or marks (controls, quotes,
// backslashes, ";", ",", "=", a leading "@"). QSettings gives each such value
// back as the same text; any other file is left to it. This is most files the
// program writes, and the start reads one per instance.
std::optional<QList<std::pair<QString, QString>>> readPlainIni(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    QList<std::pair<QString, QString>> entries;
    QSet<QByteArrayView> keys;
    while (!data.isEmpty()) {
        qsizetype end = 0;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QByteArrayView line = data.first(end);
        data = data.sliced(end < data.size() ? end + 1 : end);
        if (line.isEmpty())
            continue;
        if (line == "[General]")
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const QByteArrayView key = line.first(eq);
        for (const char c : key)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
                return std::nullopt;
        const QByteArrayView value = line.sliced(eq + 1);
        if (value.startsWith('@') || value.startsWith(' ') || value.endsWith(' '))
            return std::nullopt;
        for (const char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\' || c == ';' || c == ',' || c == '=')
                return std::nullopt;
        }
        if (keys.contains(key))
            return std::nullopt;
        keys.insert(key);
        entries.append({ QString::fromLatin1(key), QString::fromUtf8(value) });
    }
    return entries;
}

// Why a save that was no full disk failed, from what the paths are now.
QString saveFailureCause(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("its folder is missing or not a folder");
    if (file.isDir())
        return QStringLiteral("a folder has its name");
    if (::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK) != 0)
        return QStringLiteral("its folder is not writable");
    if (file.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return QStringLiteral("the file is read-only");
    return QStringLiteral("the file could not be written");
}

// The file QSettings writes for the entries, put together in a scratch
// folder of its own in `parent`; on failure QSettings' status and the error
// number its write left.
std::expected<QByteArray, QSettings::Status> iniTextIn(const QString& parent, const QMap<QString, QVariant>& entries,
                                                        int& errnum)
{
    errnum = 0;
    const QTemporaryDir folder(parent + QStringLiteral("/quorvale-ini-XXXXXX"));
    if (!folder.isValid()) {
        errnum = errno;
        return std::unexpected(QSettings::AccessError);
    }
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setFallbacksEnabled(false);
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
            settings.setValue(it.key(), it.value());
        // QSettings tells no cause; the failed call's error number is still
        // set when its save gives up (it only removes its temporary file after).
        errno = 0;
        settings.sync();
        errnum = errno;
        if (settings.status() != QSettings::NoError)
            return std::unexpected(settings.status());
    }
    const auto read = FS::readDataFile(file, IniFileMap::kMaxIniFileSize);
    if (!read)
        return std::unexpected(QSettings::AccessError);
    return *read;
}

// In memory when it can be (see scratchFolder); a full one falls back to the
// temporary folder.
std::expected<QByteArray, QSettings::Status> iniText(const QMap<QString, QVariant>& entries, int& errnum)
{
    const QString scratch = IniFileMap::scratchFolder();
    auto text = iniTextIn(scratch, entries, errnum);
    if (!text && scratch != QDir::tempPath())
        text = iniTextIn(QDir::tempPath(), entries, errnum);
    return text;
}

}  // namespace

QString IniFileMap::scratchFolder()
{
    // QSettings syncs its lock file and its file to disk; for a scratch copy
    // on a busy disk that held the GUI thread a fifth of a second per save.
    // In memory the syncs cost nothing.
    constexpr decltype(statfs::f_type) tmpfsMagic = 0x01021994;
    constexpr decltype(statfs::f_type) ramfsMagic = static_cast<decltype(statfs::f_type)>(0x858458f6);
    for (const QByteArray& candidate : { qgetenv("XDG_RUNTIME_DIR"), QByteArray("/dev/shm") }) {
        struct statfs fs {};
        if (candidate.startsWith('/') && ::statfs(candidate.constData(), &fs) == 0 &&
            (fs.f_type == tmpfsMagic || fs.f_type == ramfsMagic) && ::access(candidate.constData(), W_OK | X_OK) == 0)
            return QFile::decodeName(candidate);
    }
    return QDir::tempPath();
}

QString IniFileMap::unquote(const QString& text)
{
    if (!text.isEmpty() && needsQuoting(text) && text.endsWith('"') && text.startsWith('"'))
        return text.mid(1, text.size() - 2);
    return text;
}

QVariant IniFileMap::convertLegacyValue(const QString& key, const QVariant& value)
{
    if (key.startsWith("UI/") && key.endsWith("_Page/Columns"))
        return QString::fromLatin1(value.toByteArray().toBase64());
    if (windowStateKeys().contains(key))
        return QString::fromUtf8(value.toByteArray());
    if (key == "linkedInstances")
        return stringListToJsonString(value.toStringList());
    if (key == "Env")
        return variantMapToJsonString(value.toMap());
    return value;
}

QVariant IniFileMap::get(const QString& key, const QVariant& def) const
{
    const auto it = constFind(key);
    return it == constEnd() ? def : it.value();
}

bool IniFileMap::saveFile(const QString& path)
{
    const auto saved = save(path);
    if (!saved)
        qCritical().noquote() << saved.error();
    return saved.has_value();
}

std::expected<void, QString> IniFileMap::save(const QString& path)
{
    if (!contains(versionKey))
        insert(versionKey, currentVersion);

    // QSettings words the file; the one save path writes it, under the
    // program's own temporary name, keeping the old file on any failure.
    // The usual words lead, then the cause found; the read-only hint would
    // mislead on a full disk.
    const QString accessError = QStringLiteral("An access error occurred while saving INI file \"") + path + QLatin1Char('"');
    int errnum = 0;
    const auto text = iniText(*this, errnum);
    if (!text) {
        if (text.error() == QSettings::FormatError)
            return std::unexpected(QStringLiteral("A format error occurred while saving INI file \"") + path +
                                   QStringLiteral("\" (this shouldn't be possible!)"));
        if (FS::isDiskFull(errnum))
            return std::unexpected(accessError + QStringLiteral(": ") +
                                   FS::diskFullText(QDir::tempPath() + QStringLiteral(" could not hold the file being put together"),
                                                    errnum));
        return std::unexpected(accessError +
                               QStringLiteral(": the system's temporary folder, where it is put together, is not writable"));
    }
    const auto saved = FS::saveFile(path, *text);
    if (!saved) {
        if (FS::saysDiskFull(saved.error()))
            return std::unexpected(accessError + QStringLiteral(": ") + saved.error());
        return std::unexpected(accessError + QStringLiteral(" (is the file read-only?): ") + saveFailureCause(path));
    }
    return {};
}

bool IniFileMap::loadFile(const QString& path)
{
    m_problem = {};
    const auto read = FS::readDataFile(path, kMaxIniFileSize);
    if (!read) {
        if (read.error().kind == FS::ReadFailure::Missing)
            return false;
        qCritical().noquote() << "An access error occurred while loading INI file:" << read.error().message;
        const bool notAFile = read.error().kind == FS::ReadFailure::NotRegularFile;
        m_problem = { notAFile ? LoadProblem::NotRegularFile : LoadProblem::Unreadable, read.error().message };
        return false;
    }
    QByteArray data = *read;
    const int badHeaders = blankBadHeaders(data);
    if (badHeaders > 0) {
        qCritical() << "A format error occurred while loading INI file" << path << "(is the file malformed or corrupted?)";
        m_problem = { LoadProblem::BadLines, QStringLiteral("some lines could not be read") };
    }
    if (!needsIniReader(data)) {
        loadLines(data);
        return true;
    }

    if (const auto plain = readPlainIni(data)) {
        const auto version = std::find_if(plain->cbegin(), plain->cend(),
                                          [](const auto& entry) { return entry.first == versionKey; });
        // The older versions convert some values; QSettings reads those.
        if (version != plain->cend() && version->second != QLatin1String("1.1") && version->second != QLatin1String("1.2")) {
            for (const auto& [key, value] : *plain)
                insert(key, value);
            return true;
        }
    }

    // Opened only once the path is known to be a regular file within bounds;
    // without its bad headers, QSettings reads a copy.
    QTemporaryFile cleaned(QDir::tempPath() + QStringLiteral("/quorvale-ini-XXXXXX"));
    if (badHeaders > 0 && !(cleaned.open() && cleaned.write(data) == data.size() && cleaned.flush())) {
        qCritical().noquote() << "Could not read" << path << "without its bad lines:" << cleaned.errorString();
        m_problem = { LoadProblem::Unreadable, QStringLiteral("the file could not be read") };
        return false;
    }
    QSettings file(badHeaders > 0 ? cleaned.fileName() : path, QSettings::IniFormat);
    file.setFallbacksEnabled(false);

    switch (file.status()) {
        case QSettings::NoError:
            break;
        case QSettings::AccessError:
            qCritical() << "An access error occurred while loading INI file" << path;
            m_problem = { LoadProblem::Unreadable, QStringLiteral("the file could not be read") };
            return false;
        case QSettings::FormatError:
            // A bad line (a section header without its "]", a line without
            // "=") spoils only itself: the reader still gives every other
            // line, which are the player's settings.
            if (badHeaders == 0)
                qCritical() << "A format error occurred while loading INI file" << path << "(is the file malformed or corrupted?)";
            m_problem = { LoadProblem::BadLines, QStringLiteral("some lines could not be read") };
            break;
    }

    const QVariant version = file.value(versionKey);
    if (!version.isValid()) {
        loadLines(data);
        return true;
    }

    const QString versionText = version.toString();
    const QStringList keys = file.allKeys();
    if (versionText == "1.1") {
        for (const QString& key : keys) {
            const QVariant converted = convertLegacyValue(key, file.value(key));
            const QString text = converted.toString();
            if (!text.isEmpty() && needsQuoting(text) && text.startsWith('"') && text.endsWith('"'))
                insert(key, unquote(text));
            else
                insert(key, converted);
        }
        insert(versionKey, currentVersion);
    } else if (versionText == "1.2") {
        for (const QString& key : keys)
            insert(key, convertLegacyValue(key, file.value(key)));
        insert(versionKey, currentVersion);
    } else {
        for (const QString& key : keys)
            insert(key, file.value(key));
    }
    return true;
}

void IniFileMap::loadLines(const QByteArray& data)
{
    QTextStream stream(data);
    stream.setEncoding(QStringConverter::Utf8);
    stream.setAutoDetectUnicode(true);
    const QStringList lines = stream.readAll().split('\n');

    QMap<QString, QString> entries;
    for (QString line : lines) {
        if (line.isEmpty())
            continue;
        if (const qsizetype hash = commentStart(line); hash >= 0)
            line = line.left(hash).trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescape(line.mid(eq + 1).trimmed());
        entries.insert(key, unquote(value));
    }

    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        insert(it.key(), convertLegacyValue(it.key(), it.value()));
    insert(versionKey, currentVersion);
}

bool IniFileMap::loadBytes(const QByteArray& data)
{
    if (!needsIniReader(data)) {
        loadLines(data);
        return true;
    }
    QTemporaryFile file(QDir::tempPath() + "/quorvale-ini-XXXXXX");
    if (!file.open())
        return false;
    file.write(data);
    file.flush();
    file.close();
    return loadFile(file.fileName());
}

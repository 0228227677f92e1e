/*
 * Builds a user theme from disk during construction; the getters then hand back stored values,
 * apart from a disk check for the resources folder. A manifest theme starts from the base theme's
 * palette, lets loadThemeManifest overwrite what theme.json names, fades the Disabled colours and
 * then picks a style sheet. A single-file theme takes its palette from the base and its sheet from
 * the file. Read errors are logged, and the base theme's sheet stands in. The id has to be set
 * before the paths made from it, and the palette before the log colours derived from it.
 */
#include "ui/themes/CustomTheme.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "ui/themes/ThemeFiles.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString themesFolder()
{
    return QStringLiteral("themes");
}

// Relative to the working directory: id "ocean" gives themes/ocean/resources. The constructor and
// getResourcePaths both use this path, so they agree on the folder.
QString resourcesFolder(const QString& id)
{
    return FS::combinePath(themesFolder(), id, QStringLiteral("resources"));
}

// Returns an invalid colour both for a missing key and for text that cannot be parsed, so a caller
// needs only isValid(). A value that is not a string, such as 255, reads as empty and counts as
// missing without a warning.
QColor readColor(const QJsonObject& object, const QString& key)
{
    const QString value = object.value(key).toString();
    if (value.isEmpty())
        return QColor();
    const QColor color = QColor::fromString(value);
    if (!color.isValid()) {
        qWarning() << "[Theme]" << "Color value" << value << "for" << key << "was not recognized.";
        return QColor();
    }
    return color;
}

// Sets the role in all three colour groups, Disabled included, so the constructor has to run
// fadeDisabledPalette afterwards to derive Disabled from Active. An invalid colour leaves the role
// as the base theme had it.
void readColorIntoPalette(const QJsonObject& colors, QPalette& palette, QPalette::ColorRole role, const QString& key)
{
    const QColor color = readColor(colors, key);
    if (color.isValid())
        palette.setColor(role, color);
    else
        qDebug() << "[Theme]" << "Color value for" << key << "was not present.";
}

// A level without a usable colour gets no map entry rather than an invalid one, since absence is
// what makes the view keep its own colour.
void readColorIntoLog(const QJsonObject& colors, QMap<MessageLevel, QColor>& map, MessageLevel level, const QString& key)
{
    const QColor color = readColor(colors, key);
    if (color.isValid())
        map[level] = color;
    else
        qDebug() << "[Theme]" << "Color value for" << key << "was not present.";
}

// A theme.json is read only when it is a regular file of at most 1 MiB.
std::expected<QJsonObject, QString> readManifest(const QString& path)
{
    const QString label = QStringLiteral("Theme JSON file");
    const QFileInfo info(path);
    if (info.size() > ThemeFiles::maxTextFileSize)
        return std::unexpected(label + QStringLiteral(" is larger than 1 MiB"));
    return readJsonObjectFile(path, label);
}

} // namespace

// Writes into theme as it goes, so a late error leaves the earlier fields set: if "colors" is an
// array, the name, widget style and sheet path are already stored when the error returns. The
// palette must hold the base colours on entry, because only roles with a valid colour in the file
// are replaced.
std::expected<void, QString> loadThemeManifest(const QString& path, CustomTheme& theme, bool& hasCustomLogColors)
{
    if (!ThemeFiles::isRegularFile(path)) {
        qDebug() << "[Theme]" << "No theme json present.";
        return std::unexpected(QStringLiteral("Theme json file does not exist"));
    }
    const auto root = readManifest(path);
    if (!root)
        return std::unexpected(root.error());

    const auto name = requireKey<QString>(*root, QStringLiteral("name"), QStringLiteral("Theme name"));
    if (!name)
        return std::unexpected(name.error());
    theme.m_name = *name;
    const auto widgets = requireKey<QString>(*root, QStringLiteral("widgets"), QStringLiteral("Qt widget theme"));
    if (!widgets)
        return std::unexpected(widgets.error());
    theme.m_widgets = *widgets;
    // Optional: a missing or non-string value means themeStyle.css, while an empty string is kept
    // and leads the constructor to find no sheet.
    const QJsonValue qss = root->value(QStringLiteral("qssFilePath"));
    theme.m_qssFilePath = qss.isString() ? qss.toString() : QStringLiteral("themeStyle.css");

    if (root->contains(QStringLiteral("colors"))) {
        const auto colors = requireKey<QJsonObject>(*root, QStringLiteral("colors"));
        if (!colors)
            return std::unexpected(colors.error());
        static const std::pair<QPalette::ColorRole, const char*> roles[] = {
            { QPalette::Window, "Window" },
            { QPalette::WindowText, "WindowText" },
            { QPalette::Base, "Base" },
            { QPalette::AlternateBase, "AlternateBase" },
            { QPalette::ToolTipBase, "ToolTipBase" },
            { QPalette::ToolTipText, "ToolTipText" },
            { QPalette::Text, "Text" },
            { QPalette::Button, "Button" },
            { QPalette::ButtonText, "ButtonText" },
            { QPalette::BrightText, "BrightText" },
            { QPalette::Link, "Link" },
            { QPalette::Highlight, "Highlight" },
            { QPalette::HighlightedText, "HighlightedText" },
        };
        for (const auto& [role, key] : roles)
            readColorIntoPalette(*colors, theme.m_palette, role, QString::fromLatin1(key));
        // A missing fadeColor stays invalid, which mixColors treats as opaque black; with the
        // default amount of 0.5, white text then turns mid grey when disabled.
        theme.m_fadeColor = readColor(*colors, QStringLiteral("fadeColor"));
        const QJsonValue amount = colors->value(QStringLiteral("fadeAmount"));
        theme.m_fadeAmount = amount.isDouble() ? amount.toDouble() : 0.5;
    }

    if (root->contains(QStringLiteral("logColors"))) {
        // Makes the caller skip the default log colours altogether: a logColors object with just
        // "Error" yields one foreground entry and nothing for the other levels.
        hasCustomLogColors = true;
        const auto colors = requireKey<QJsonObject>(*root, QStringLiteral("logColors"));
        if (!colors)
            return std::unexpected(colors.error());
        static const std::pair<MessageLevel, const char*> highlights[] = {
            { MessageLevel::Message, "MessageHighlight" }, { MessageLevel::Launcher, "LauncherHighlight" },
            { MessageLevel::Debug, "DebugHighlight" },     { MessageLevel::Warning, "WarningHighlight" },
            { MessageLevel::Error, "ErrorHighlight" },     { MessageLevel::Fatal, "FatalHighlight" },
        };
        static const std::pair<MessageLevel, const char*> texts[] = {
            { MessageLevel::Message, "Message" }, { MessageLevel::Launcher, "Launcher" },
            { MessageLevel::Debug, "Debug" },     { MessageLevel::Warning, "Warning" },
            { MessageLevel::Error, "Error" },     { MessageLevel::Fatal, "Fatal" },
        };
        for (const auto& [level, key] : highlights)
            readColorIntoLog(*colors, theme.m_logColors.background, level, QString::fromLatin1(key));
        for (const auto& [level, key] : texts)
            readColorIntoLog(*colors, theme.m_logColors.foreground, level, QString::fromLatin1(key));
    }
    return {};
}

CustomTheme::CustomTheme(ITheme* baseTheme, const QFileInfo& fileInfo, bool isManifest)
{
    if (isManifest) {
        // The folder holding the manifest names the theme: themes/ocean/theme.json gives the id
        // "ocean".
        m_id = fileInfo.dir().dirName();
        const QString themeDir = FS::combinePath(themesFolder(), m_id);
        const QString resourcesDir = resourcesFolder(m_id);
        if (!FS::ensureFolderPathExists(themeDir)) {
            qWarning() << "[Theme]" << "Theme directory for" << m_id << "could not be created. This theme might be invalid";
            return;
        }
        if (!FS::ensureFolderPathExists(resourcesDir))
            qWarning() << "[Theme]" << "Resources directory for" << m_id << "could not be created";

        m_palette = baseTheme->colorScheme();
        bool hasCustomLogColors = false;
        const auto loaded = loadThemeManifest(FS::combinePath(themeDir, QStringLiteral("theme.json")), *this, hasCustomLogColors);
        if (!loaded) {
            // A failed manifest still goes on to the sheet lookup below. If it failed before the
            // sheet path was read, m_qssFilePath is empty and the base sheet set here stays.
            qWarning() << "[Theme]" << "Couldn't read theme json:" << loaded.error();
            m_logColors = defaultLogColorScheme(m_palette);
            m_styleSheet = baseTheme->appStyleSheet();
        } else {
            // Needs the manifest's final Active colours. Fading before the manifest is read would
            // be undone, because each role it sets replaces the Disabled colour too.
            m_palette = fadeDisabledPalette(m_palette, m_fadeAmount, m_fadeColor);
            if (!hasCustomLogColors)
                m_logColors = defaultLogColorScheme(m_palette);
        }

        // The sheet file must stay inside the theme folder.
        const QString qssPath = m_qssFilePath.isEmpty() ? themeDir : ThemeFiles::resolveInside(themeDir, m_qssFilePath);
        if (qssPath.isEmpty()) {
            qWarning() << "[Theme]" << "Couldn't load qss:" << QStringLiteral("Path is outside the theme folder") << "from"
                       << m_qssFilePath;
            m_styleSheet = baseTheme->appStyleSheet();
        } else if (QFileInfo(qssPath).exists() && !QFileInfo(qssPath).isDir()) {
            const auto data = ThemeFiles::readSmallFile(qssPath);
            if (data) {
                m_styleSheet = ThemeFiles::sanitizeStyleSheet(QString::fromUtf8(*data), resourcesDir, m_id);
            } else {
                qWarning() << "[Theme]" << "Couldn't load qss:" << data.error() << "from" << qssPath;
                m_styleSheet = baseTheme->appStyleSheet();
            }
        } else {
            // A theme whose manifest loaded but which has no sheet file ends with an empty style
            // sheet, not with the base theme's.
            qDebug() << "[Theme]" << "No theme qss present.";
        }
        return;
    }

    // The id keeps the suffix and the name drops it: ocean.css gives "ocean.css" and "ocean".
    // baseName() cuts at the first dot, so my.dark.css is named "my".
    m_id = fileInfo.fileName();
    m_name = fileInfo.baseName();
    if (!FS::ensureFilePathExists(fileInfo.filePath())) {
        qWarning().nospace() << "[Theme] " << m_name << ": Theme file path doesn't exist!";
        m_palette = baseTheme->colorScheme();
        m_styleSheet = baseTheme->appStyleSheet();
        return;
    }
    m_palette = baseTheme->colorScheme();
    const auto data = ThemeFiles::readSmallFile(fileInfo.filePath());
    if (data) {
        m_styleSheet = ThemeFiles::sanitizeStyleSheet(QString::fromUtf8(*data), resourcesFolder(m_id), m_id);
    } else {
        qWarning() << "[Theme]" << "Couldn't load qss:" << data.error() << "from" << fileInfo.filePath();
        m_styleSheet = baseTheme->appStyleSheet();
    }
}

QString CustomTheme::id()
{
    return m_id;
}

QString CustomTheme::name()
{
    return m_name;
}

QString CustomTheme::tooltip()
{
    return m_tooltip;
}

bool CustomTheme::hasStyleSheet()
{
    return true;
}

QString CustomTheme::appStyleSheet()
{
    return m_styleSheet;
}

QString CustomTheme::qtTheme()
{
    return m_widgets;
}

QPalette CustomTheme::colorScheme()
{
    return m_palette;
}

QColor CustomTheme::fadeColor()
{
    return m_fadeColor;
}

double CustomTheme::fadeAmount()
{
    return m_fadeAmount;
}

LogColors CustomTheme::logColorScheme()
{
    return m_logColors;
}

// Looks at the disk on each call, so a resources folder removed after loading yields an empty
// list. ITheme::apply uses the result as the "theme" search path.
QStringList CustomTheme::getResourcePaths()
{
    const QString resources = resourcesFolder(m_id);
    return QDir(resources).exists() ? QStringList{ resources } : QStringList{};
}

/*
 * Passes a log model through unchanged except for font and colours, which data() supplies on
 * request. A line's colour is looked up by the level the source model reports. Where no colour is
 * found, the source model's own answer is used. The font is one shared value, usually built by
 * consoleFont() and set from outside.
 */
#include "ui/pages/instance/LogFormatProxyModel.h"

#include "core/settings/SettingsObject.h"
#include "ui/themes/ThemeManager.h"
#include "ui/themes/ThemeServices.h"

namespace {

// The source model's level role.
constexpr int levelRole = Qt::UserRole;

} // namespace

LogFormatProxyModel::LogFormatProxyModel(Services services, QObject* parent)
    : QIdentityProxyModel(parent), m_services(services)
{}

// Takes precedence over the theme manager; an empty function hands the choice back to it.
void LogFormatProxyModel::setColorsSourceForTests(ColorsSource source)
{
    m_colors = std::move(source);
}

QVariant LogFormatProxyModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::FontRole:
        return m_font;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        LogColors colors;
        if (m_colors) {
            colors = m_colors();
        } else if (ThemeManager* manager = m_services.themes ? m_services.themes->themeManager() : nullptr) {
            colors = manager->currentLogColors();
        }
        // A line without a level keeps the source's colours. The check matters because toInt() on
        // an invalid value gives 0, which would pass for a real level.
        const QVariant levelValue = QIdentityProxyModel::data(index, levelRole);
        if (!levelValue.isValid())
            break;
        const auto level = static_cast<MessageLevel>(levelValue.toInt());
        const QMap<MessageLevel, QColor>& map = role == Qt::BackgroundRole ? colors.background : colors.foreground;
        const QColor color = map.value(level);
        if (color.isValid())
            return color;
        break;
    }
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

QFont LogFormatProxyModel::consoleFont(SettingsObject* settings)
{
    QString family;
    int size = 11;
    if (settings) {
        family = settings->get(QStringLiteral("ConsoleFont")).toString();
        bool ok = false;
        const int value = settings->get(QStringLiteral("ConsoleFontSize")).toInt(&ok);
        if (ok)
            size = value;
    }
    QFont font(family);
    if (family.isEmpty())
        font = QFont(QStringLiteral("DejaVu Sans Mono"));
    // QFont needs a point size above zero, so a stored 0 or -3 becomes 11, while 14 stays 14.
    font.setPointSize(size > 0 ? size : 11);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

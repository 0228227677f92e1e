#pragma once

#include "ui/themes/ITheme.h"

#include <QFont>
#include <QIdentityProxyModel>

#include <functional>

class SettingsObject;
class ThemeServices;

// Sits between a log model and its view: gives lines the console font and the
// current widget theme's colours for their level.
class LogFormatProxyModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    // Where the colours come from; by default the theme manager's current ones.
    using ColorsSource = std::function<LogColors()>;

    struct Services {
        // Null: lines keep their own colours unless a source is set.
        ThemeServices* themes = nullptr;
    };

    explicit LogFormatProxyModel(Services services, QObject* parent = nullptr);
    void setColorsSourceForTests(ColorsSource source);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void setFont(const QFont& font) { m_font = font; }
    void setLineFont(const QFont& font) { m_font = font; }
    QFont lineFont() const { return m_font; }

    // The console font of the settings: "ConsoleFont" at "ConsoleFontSize"
    // points, 11 when the size is not a number.
    static QFont consoleFont(SettingsObject* settings);

private:
    Services m_services;
    QFont m_font;
    ColorsSource m_colors;
};

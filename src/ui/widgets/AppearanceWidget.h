#pragma once

#include <QTextCharFormat>
#include <QWidget>

class SettingsObject;
class SettingsServices;
class ThemeManager;

// Widget theme, icon theme and cat pack (stored and applied as soon as one
// is picked), console font and cat settings (stored by applySettings), with
// an icon row, a cat and a console as previews. The simple form shows only
// the two theme choices and the icon row.
class AppearanceWidget : public QWidget {
    Q_OBJECT
public:
    struct Services {
        SettingsServices* settings = nullptr;
    };

    explicit AppearanceWidget(Services services, bool simple, QWidget* parent = nullptr);
    ~AppearanceWidget() override;

    void applySettings();
    void retranslateUi();

private:
    struct Form;

    void loadSettings();
    void updateThemes();
    void updateConsolePreview();
    void updateCatPreview();
    void applyWidgetTheme(int index);
    void applyIconTheme(int index);
    void applyCatTheme(int index);

    SettingsObject* settings() const;
    ThemeManager* themes() const;

    Services m_services;
    Form* m_ui = nullptr;
    QTextCharFormat m_defaultFormat;
    bool m_simple = false;
};

#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace Quorvale::Appearance {

class StudioChoosers;

// The dialog that edits a working copy of the current theme with the star
// count and reduced motion. Nothing reaches the application or the store
// until Apply or Save. Opened window-modal, without waiting, by showStudio.
class AppearanceStudio : public QDialog {
    Q_OBJECT

public:
    struct Services {
        // The file and colour dialogs; without them nothing is asked.
        StudioChoosers* choosers = nullptr;
    };

    explicit AppearanceStudio(Services services, QWidget* parent = nullptr);

    // The working document as the controls last wrote it.
    QJsonObject working() const { return workingTheme; }

    void applyPreset(int index);
    void chooseColor(const QString& key);
    void importTheme();
    void exportTheme();
    // Stores and applies a valid working document; false after a warning.
    bool saveStudio();

private:
    void refreshControls();
    void collectControls();
    void loadSliders();
    // Reads, checks and takes up the theme at path.
    void importThemeFrom(const QString& path);
    void warn(const QString& title, const QString& text);
    // The handed choosers, null (with a warning) when there are none.
    StudioChoosers* choosers() const;

    Services m_services;
    QJsonObject workingTheme;
    QMap<QString, QPushButton*> colorButtons;
    QLineEdit* m_name = nullptr;
    QComboBox* m_preset = nullptr;
    QLabel* m_opacityLabel = nullptr;
    QSlider* m_opacity = nullptr;
    QSlider* m_radius = nullptr;
    QCheckBox* m_blur = nullptr;
    QSlider* m_stars = nullptr;
    QCheckBox* m_reducedMotion = nullptr;
};

} // namespace Quorvale::Appearance

#pragma once

#include "ui/UiServices.h"

#include <QMap>
#include <QWidget>

#include <memory>

class MinecraftInstance;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class SettingsObject;

namespace JavaCommon {
class TestCheck;
}

// Java installation, memory and JVM arguments, either launcher-wide (no
// instance) or as one instance's overrides, each group then checkable.
class JavaSettingsWidget : public QWidget {
    Q_OBJECT
public:
    // The whole set: its Java download button opens the Java download window.
    explicit JavaSettingsWidget(const UiServices& services, MinecraftInstance* instance = nullptr, QWidget* parent = nullptr);
    ~JavaSettingsWidget() override;

    void loadSettings();
    void saveSettings();

    // The Java major versions that can be pinned, in row order.
    static QList<int> pinnedMajors();

private slots:
    void onJavaBrowse();
    void onJavaAutodetect();
    void onJavaTest();
    void onJavaBrowseMajor(int major);
    void onJavaDetectMajor(int major);
    void updateThresholds();

private:
    struct Form;

    void setupPinnedJavaRows();
    void warnAboutMissingPinnedPaths();
    SettingsObject* settingsObject() const;
    QString jvmArgsText() const;

    UiServices m_services;
    MinecraftInstance* m_instance = nullptr;
    Form* m_ui = nullptr;
    std::shared_ptr<JavaCommon::TestCheck> m_checker;
    QMap<int, QLineEdit*> m_pinnedPaths;
};

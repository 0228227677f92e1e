#pragma once

#include "javainstall/JavaChecker.h"
#include "meta/BaseVersion.h"

#include <QIcon>
#include <QTimer>
#include <QWidget>

class DownloadCenterOpener;
class FileChooser;
class JavaEnvironment;
class LaunchStepServices;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class SettingsServices;
class VersionSelectWidget;

namespace Meta {
class MetaEnvironment;
}

// The body of the setup wizard's Java step: automatic Java, or a Java picked
// and tested by hand, and the heap sizes graded against the machine.
class JavaWizardWidget : public QWidget {
    Q_OBJECT
public:
    enum class CheckStatus { Unchecked, Checking, Good, NotFound, StartFailed, BadOutput };
    enum class ValidationResult { Refused, WithoutJava, Valid };

    struct Services {
        // The launcher settings it reads and stores; null: none.
        SettingsServices* settings = nullptr;
        // The found Java installations and the machine's memory; null: none.
        LaunchStepServices* launchSteps = nullptr;
        // Asks for a Java binary; null: Browse does nothing.
        FileChooser* files = nullptr;
        // What the Java download window is handed.
        JavaEnvironment* java = nullptr;
        Meta::MetaEnvironment* meta = nullptr;
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    explicit JavaWizardWidget(Services services, QWidget* parent = nullptr);
    ~JavaWizardWidget() override;

    void initialize();
    void refresh();
    void retranslate();
    // Refused while it asks whether to go on without a working Java (the
    // question opens without waiting); once the user said yes, the next call
    // gives WithoutJava.
    ValidationResult validate();

    QString javaPath() const;
    int minHeapSize() const;
    int maxHeapSize() const;
    bool permGenEnabled() const;
    int permGenSize() const;
    bool autoDetectJava() const;
    bool autoDownloadJava() const;

    CheckStatus checkStatusForTests() const { return m_status; }
    // The coalescing wait of memory edits.
    QTimer& memoryTimerForTests() { return m_memoryTimer; }

signals:
    // The user agreed to go on without a working Java: the page may be left.
    void leaveWithoutJavaAllowed();

private slots:
    void onSpinBoxValueChanged(int);
    void memoryValueChanged();
    void javaPathEdited(const QString& path);
    void javaVersionSelected(BaseVersion::Ptr version);
    void on_javaBrowseBtn_clicked();
    void on_javaStatusBtn_clicked();
    void javaDownloadBtn_clicked();
    void checkFinished(const JavaChecker::Result& result);

private:
    Services m_services;
    void setupUi();
    void checkJavaPath(const QString& path);
    void setJavaStatus(CheckStatus status);
    void updateThresholds();

    CheckStatus m_status = CheckStatus::Unchecked;
    JavaChecker::Result m_result;
    // Set once a test has finished: the empty result says nothing about 32 bits.
    bool m_hasResult = false;
    // The user's yes to going on without a working Java, for the next validate.
    bool m_leaveWithoutJava = false;
    int m_observedMinMemory = 0;
    int m_observedMaxMemory = 0;
    int m_observedPermGenMemory = 0;
    quint64 m_availableMemory = 0;
    QString m_queuedCheck;
    JavaChecker::QPtr m_checker;
    QTimer m_memoryTimer;
    QIcon goodIcon;
    QIcon yellowIcon;
    QIcon badIcon;
    QSpacerItem* m_verticalSpacer = nullptr;

    QVBoxLayout* m_verticalLayout = nullptr;
    QGroupBox* m_memoryGroupBox = nullptr;
    QLabel* m_labelMinMem = nullptr;
    QLabel* m_labelMaxMem = nullptr;
    QLabel* m_labelMaxMemIcon = nullptr;
    QLabel* m_labelPermGen = nullptr;
    QSpinBox* m_minMemSpinBox = nullptr;
    QSpinBox* m_maxMemSpinBox = nullptr;
    QSpinBox* m_permGenSpinBox = nullptr;
    QGroupBox* m_autoJavaGroupBox = nullptr;
    QCheckBox* m_autodetectJavaCheckBox = nullptr;
    QCheckBox* m_autodownloadCheckBox = nullptr;
    QPushButton* m_javaDownloadBtn = nullptr;
    VersionSelectWidget* m_versionWidget = nullptr;
    QLineEdit* m_javaPathTextBox = nullptr;
    QPushButton* m_javaBrowseBtn = nullptr;
    QToolButton* m_javaStatusBtn = nullptr;
};

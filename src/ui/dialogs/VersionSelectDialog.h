#pragma once

#include "meta/BaseVersion.h"

#include <QDialog>
#include <QString>

class BaseVersionList;
class QDialogButtonBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class VersionSelectWidget;

// Lets the user pick one entry of a version list: game, component, loader or
// Java versions. The caller configures the chooser through the forwarders,
// opens it and reads selectedVersion() once it is accepted, which may be null even after OK.
class VersionSelectDialog : public QDialog {
    Q_OBJECT
public:
    // The list is not owned and must outlive the dialog.
    VersionSelectDialog(BaseVersionList* list, const QString& title, QWidget* parent = nullptr, bool cancelable = true);
    ~VersionSelectDialog() override;

    // Opens window-modal without waiting and starts loading the list.
    void open() override;
    int exec() override;

    BaseVersion::Ptr selectedVersion() const;

    void setCurrentVersion(const QString& id);
    void setEmptyString(QString text);
    void setEmptyErrorString(QString text);
    void setExactFilter(int role, QString value);
    void setExactIfPresentFilter(int role, QString value);
    void setContainsFilter(int role, QString value);
    void selectRecommended();
    // Applied when the dialog runs.
    void setResizeOn(int column);

private slots:
    void on_refreshButton_clicked();

private:
    void retranslateUi();

    QVBoxLayout* verticalLayout = nullptr;
    VersionSelectWidget* m_versionWidget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* refreshButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    BaseVersionList* m_vlist = nullptr;
    int resizeOnColumn = -1;
};

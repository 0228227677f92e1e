#pragma once

#include "ui/UiServices.h"
#include "ui/pages/BasePageProvider.h"

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

class BasePage;
class ImportRequestPage;
class InstanceTask;
class PageContainer;
class QDialogButtonBox;
class SettingsObject;

// Creates every new instance: the details on the left (icon, name, group,
// location), the source pages on the right. A page hands the dialog a task and
// a suggested name; the caller takes the task, filled in, after OK.
class NewInstanceDialog : public QDialog, public BasePageProvider {
    Q_OBJECT
public:
    struct Services {
        // The source pages' makers (null: no pages) and the instances,
        // icons and settings; the pages are handed the rest.
        UiServices ui;
    };

    explicit NewInstanceDialog(Services services,
                               const QString& group = QString(),
                               const QString& url = QString(),
                               const QMap<QString, QString>& extraInfo = {},
                               QWidget* parent = nullptr);
    ~NewInstanceDialog() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QString dialogTitle() override;
    QList<BasePage*> getPages() override;

    void setCreationTask(const QString& name, InstanceTask* task);
    void setCreationTask(const QString& name, const QString& version, InstanceTask* task);
    void setIconFromFile(const QString& path, const QString& name);
    void setIconKey(const QString& key);
    void selectPage(const QString& pageId);

    // What the dialog was handed, for the source pages it makes.
    const UiServices& services() const { return m_services.ui; }

    QString instGroup() const;
    QString instanceDirectory() const;
    QString iconKey() const;
    // The held task, filled with the chosen name, group, icon and folder; the
    // caller owns it. Null when no page offered one.
    InstanceTask* takeCreationTask();

public slots:
    void accept() override;
    void reject() override;

private slots:
    void on_iconButton_clicked();
    void on_instNameTextBox_textChanged(const QString& arg1);
    void selectedPageChanged(BasePage* previous, BasePage* selected);

private:
    // The constructor's steps, in order.
    void selectLastUsedDirectory();
    void fillGroups(const QString& group);
    void buildHero();
    void moveFormIntoDetailsPanel();
    void buildDetailsPanel();
    void setUpButtons();
    void openLink(const QString& url, const QMap<QString, QString>& extraInfo);
    void restoreSize(QWidget* parent);
    struct Form;

    void updateDialogState();
    void fillInstanceDirectories();
    void importIconNow();
    void storeGeometry();
    QString effectiveName() const;
    SettingsObject* globalSettings() const;
    QVariant setting(const QString& key) const;
    QIcon iconFor(const QString& key) const;

    Services m_services;
    Form* ui = nullptr;
    PageContainer* m_container = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QString InstIconKey;
    ImportRequestPage* importPage = nullptr;
    std::unique_ptr<InstanceTask> creationTask;
    bool importIcon = false;
    QString importIconPath;
    QString importIconName;
    QString importVersion;
    QString suggestedName;
    bool nameSelectAllDone = false;
    bool nameEdited = false;
    QString m_searchTerm;
};

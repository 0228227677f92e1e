#pragma once

#include "modpacks/ftb_app/FTBAppModpack.h"
#include "ui/pages/modplatform/ModpackProviderBasePage.h"

#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include <functional>

class InstanceServices;
class NewInstanceDialog;

namespace FTBImportAPP {

class FilterModel;
class ListModel;

// Instances of the FTB App found on disk; a chosen one becomes an import task
// for the new instance dialog.
class ImportFTBPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT
public:
    // Asks for a folder and later calls the answer with it, or with an empty
    // text when cancelled; tests replace it.
    using DirectoryChooser = std::function<void(QWidget* parent, const QString& title, const QString& start,
                                                std::function<void(const QString&)> answer)>;
    static DirectoryChooser& directoryChooser();

    struct Services {
        InstanceServices* instances = nullptr;
    };

    explicit ImportFTBPage(Services services, NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~ImportFTBPage() override;

    QString id() const override { return QStringLiteral("import_ftb"); }
    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("FTB-import"); }
    bool shouldDisplay() const override { return true; }
    void opened() override;
    void retranslate() override;

    void setSearchTerm(QString term) override;
    QString getSearchTerm() override;

private slots:
    void onSortingSelectionChanged(QString data);
    void onPublicPackSelectionChanged(QModelIndex first, QModelIndex second);
    void triggerSearch();

private:
    struct Form;

    void suggestCurrent();
    void chooseFolder();
    QString saveIconToTemporaryFile(const QIcon& icon);

    Services m_services;
    Modpack selected;
    ListModel* listModel = nullptr;
    FilterModel* filterModel = nullptr;
    NewInstanceDialog* dialog = nullptr;
    Form* ui = nullptr;
    bool initialized = false;
    // Icon files written for the dialog, removed when the page goes.
    QStringList m_temporaryIcons;
};

}  // namespace FTBImportAPP

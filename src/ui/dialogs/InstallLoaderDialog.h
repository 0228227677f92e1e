#pragma once

#include "ui/pages/BasePageProvider.h"

#include "game/Component.h"
#include "meta/BaseVersion.h"

#include <QDialog>

#include <functional>

class BasePage;
class PackProfile;
class PageContainer;
class QDialogButtonBox;

// Adds a mod loader to an instance or changes the installed loader's version:
// one page of loader versions per offered loader. On OK it asks what to do
// with each enabled loader the chosen one conflicts with, then writes the
// loader into the component list and starts its update.
class InstallLoaderDialog : public QDialog, public BasePageProvider {
    Q_OBJECT
public:
    // uid names the page shown first; empty shows the first page. The list
    // belongs to the instance and must outlive the dialog.
    InstallLoaderDialog(PackProfile* profile, const QString& uid = QString(), QWidget* parent = nullptr);

    void done(int result) override;

    QList<BasePage*> getPages() override;
    QString dialogTitle() override;

    // Asks about each conflicting loader in turn, without waiting, then gives
    // onValidated false when the user cancelled a question, else true.
    void validate(BasePage* page, std::function<void(bool)> onValidated);
    void validateAcceptButton(BasePage* page);

private:
    void askAboutConflicts(QList<ComponentPtr> conflicting, const QString& loaderText,
                           std::function<void(bool)> onValidated);
    // Writes the chosen loader version into the component list and closes.
    void install(const QString& uid, const BaseVersion::Ptr& version);

    PackProfile* profile = nullptr;
    PageContainer* container = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

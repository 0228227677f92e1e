/*
 * Lets the user pick a mod loader version on a page and writes it into the instance's component
 * list. The dialog is itself the provider of the pages that its PageContainer shows, and OK
 * follows the version selected on the visible page. Accepting goes through done, which holds the
 * closing back while validate collects the conflicting loaders and askAboutConflicts puts one
 * question after another. Once all are answered, install sets the version and closes the dialog; a
 * cancelled question leaves it open.
 */
#include "ui/dialogs/InstallLoaderDialog.h"

#include "game/Component.h"
#include "game/ModLoaderTable.h"
#include "game/PackProfile.h"
#include "meta/Version.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/InstallLoaderPage.h"
#include "ui/pages/PageContainer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The version chosen on page, or null.
BaseVersion::Ptr chosenVersion(BasePage* page)
{
    // The cast also gives null for a null page, so callers may pass the selected page without
    // checking it.
    auto* loaderPage = dynamic_cast<InstallLoaderPage*>(page);
    return loaderPage ? loaderPage->selectedVersion() : nullptr;
}

} // namespace

InstallLoaderDialog::InstallLoaderDialog(PackProfile* profile, const QString& uid, QWidget* parent)
    : QDialog(parent), profile(profile)
{
    // The container gets this dialog as its page provider. getPages reads profile, which the
    // initializer list has already set by now.
    container = new PageContainer(this, QString(), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(container);

    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->setContentsMargins(0, 0, 6, 6);

    auto* refreshButton = new QPushButton(tr("&Refresh"), this);
    connect(refreshButton, &QPushButton::clicked, this, [this] {
        if (auto* page = dynamic_cast<InstallLoaderPage*>(container->selectedPage()))
            page->loadList(true);
    });
    buttonLayout->addWidget(refreshButton);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttonLayout->addWidget(buttons);

    container->addButtons(buttonLayout);

    setWindowTitle(dialogTitle());
    setWindowModality(Qt::WindowModal);
    resize(520, 347);

    for (BasePage* page : container->getPages()) {
        // An empty or unknown uid matches no page, and the container's own starting page stays
        // selected.
        if (page->id() == uid)
            container->selectPage(page->id());
        auto* loaderPage = dynamic_cast<InstallLoaderPage*>(page);
        if (!loaderPage)
            continue;
        connect(loaderPage, &VersionSelectWidget::selectedVersionChanged, this, [this, page] {
            BasePage* selected = container->selectedPage();
            // A page that is not on show can also report a version change. Without this test it
            // would switch OK according to a version the user does not see.
            if (selected && page->id() == selected->id())
                validateAcceptButton(selected);
        });
    }

    // Connected after the loop, so selecting the first page there does not reach this handler; the
    // call at the end of the constructor sets the initial state of OK.
    connect(container, &PageContainer::selectedPageChanged, this,
            [this](BasePage*, BasePage* selected) { validateAcceptButton(selected); });

    BasePage* selected = container->selectedPage();
    if (auto* loaderPage = dynamic_cast<InstallLoaderPage*>(selected))
        loaderPage->selectSearch();
    validateAcceptButton(selected);
}

QList<BasePage*> InstallLoaderDialog::getPages()
{
    // Each call creates new pages, which all work on the same profile.
    return { new InstallLoaderPage(QStringLiteral("net.fabricmc.fabric-loader"), QStringLiteral("fabricmc"),
                                   tr("Fabric"), Version(QStringLiteral("1.14")), profile) };
}

QString InstallLoaderDialog::dialogTitle()
{
    return tr("Install Loader");
}

void InstallLoaderDialog::validateAcceptButton(BasePage* page)
{
    buttons->button(QDialogButtonBox::Ok)->setEnabled(chosenVersion(page) != nullptr);
}

void InstallLoaderDialog::validate(BasePage* page, std::function<void(bool)> onValidated)
{
    const QString uid = page->id();
    QList<ComponentPtr> conflicting;
    // A loader without an entry in the table has no known conflicts, so the list stays empty and
    // no question is asked.
    const auto entry = loaderComponentTable.constFind(uid);
    if (entry != loaderComponentTable.cend()) {
        for (const QString& other : entry->second) {
            ComponentPtr component = profile->getComponent(other);
            // A locally patched loader is the user's own doing; leave it be.
            if (component && component->isEnabled() && !component->isCustom())
                conflicting.append(component);
        }
    }

    const BaseVersion::Ptr version = chosenVersion(page);
    const QString loaderText =
        QStringLiteral("%1 %2").arg(page->displayName(), version ? version->descriptor() : QString());
    askAboutConflicts(conflicting, loaderText, std::move(onValidated));
}

void InstallLoaderDialog::askAboutConflicts(QList<ComponentPtr> conflicting, const QString& loaderText,
                                            std::function<void(bool)> onValidated)
{
    // Each call handles one conflict and passes the shortened list on through the answer's
    // callback. With conflicts A and B, the answer about A leads to a call with only B, and the
    // answer about B to a call with an empty list, which reports true.
    if (conflicting.isEmpty()) {
        onValidated(true);
        return;
    }
    const ComponentPtr component = conflicting.takeFirst();
    const QString componentText = QStringLiteral("%1 %2").arg(component->getName(), component->getVersion());
    const QString message =
        tr("%1 is known to conflict with %2, which is enabled on this instance. Having both enabled at the same "
           "time will likely break the instance.\n\nWhat would you like to do with %2?")
            .arg(loaderText, componentText);
    QMessageBox* box = makeSelectableMessageBox(this, tr("Installing a second loader"), message, QMessageBox::Warning,
                                                QMessageBox::Cancel, QMessageBox::NoButton);
    // Component names and versions come from metadata and patch files.
    box->setTextFormat(Qt::PlainText);
    QAbstractButton* keep = box->addButton(tr("Keep it"), QMessageBox::AcceptRole);
    // The button is offered only if the component allows it; otherwise the pointer stays null,
    // which the tests on the answer have to allow for.
    QAbstractButton* disable =
        component->canBeDisabled() ? box->addButton(tr("Disable it"), QMessageBox::ActionRole) : nullptr;
    QAbstractButton* uninstall =
        component->isRemovable() ? box->addButton(tr("Uninstall it"), QMessageBox::DestructiveRole) : nullptr;
    // Everything the answer needs is captured by value, because this function has returned long
    // before the user clicks.
    openGuardedDialog(
        box, this,
        [this, box, keep, disable, uninstall, component, conflicting, loaderText, onValidated](int) {
            QAbstractButton* clicked = box->clickedButton();
            // Both pointers can be null: clicked when the box closed without a button, disable
            // when it was not offered. Without the first test, two nulls would compare equal and
            // count as a click on "Disable it".
            if (clicked && clicked == disable) {
                component->setEnabled(false);
                profile->resolve(Net::Mode::Online);
            } else if (clicked && clicked == uninstall) {
                profile->removeByUid(component->getID());
                profile->resolve(Net::Mode::Online);
            } else if (!clicked || clicked != keep) {
                // Reached by Cancel and by closing the box. "Keep it" passes all three tests
                // without a change and goes on to the next conflict.
                onValidated(false);
                return;
            }
            askAboutConflicts(conflicting, loaderText, onValidated);
        },
        {});
}

// Both accept and reject end up here, so this is the one place to hold back the closing until the
// questions are answered.
void InstallLoaderDialog::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    BasePage* page = container->selectedPage();
    const BaseVersion::Ptr version = chosenVersion(page);
    // With no version there is nothing to install or ask about, so the dialog just closes with the
    // given result.
    if (!version) {
        QDialog::done(result);
        return;
    }
    // Without conflicts the callback runs before validate returns, otherwise after the last
    // answer. The version is captured now, so what gets installed is what was selected when OK was
    // pressed.
    validate(page, [this, page, version](bool valid) {
        if (valid)
            install(page->id(), version);
    });
}

void InstallLoaderDialog::install(const QString& uid, const BaseVersion::Ptr& version)
{
    // A loader that is present but disabled is switched on, since choosing a version for it means
    // it should be used.
    if (ComponentPtr component = profile->getComponent(uid); component && !component->isEnabled())
        component->setEnabled(true);
    profile->setComponentVersion(uid, version->descriptor(), false);
    // Setting the version makes a new component.
    if (ComponentPtr component = profile->getComponent(uid))
        component->setEnabled(true);
    profile->resolve(Net::Mode::Online);
    // Calls the base class directly, because this class's own done would start the validation
    // again.
    QDialog::done(Accepted);
}

/*
 * Turns the install task's questions into dialogs and passes the outcome to a callback instead of
 * returning it. Each of the three questions creates its dialog and gives openGuardedDialog two
 * callbacks, one for a finished dialog and one for a dialog that ends without a result. Both lead
 * to the caller's answer, so that an install does not wait for a reply that cannot come.
 */
#include "ui/pages/modplatform/atlauncher/AtlUserInteractionSupportImpl.h"

#include "meta/BaseVersionList.h"
#include "meta/MetaVersion.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/VersionSelectDialog.h"
#include "ui/pages/modplatform/atlauncher/AtlOptionalModDialog.h"

#include <QMessageBox>

// The QObject parent is null on purpose: the page is kept as a guarded pointer for the dialogs and
// does not own this object.
AtlUserInteractionSupportImpl::AtlUserInteractionSupportImpl(Services services, QWidget* parent)
    : QObject(nullptr), m_services(services), m_parent(parent)
{
}

void AtlUserInteractionSupportImpl::chooseOptionalMods(const ATLauncher::PackVersion& version,
                                                       const QList<ATLauncher::VersionMod>& mods, QObject* context,
                                                       std::function<void(std::optional<QList<QString>>)> answer)
{
    auto* dialog = new AtlOptionalModDialog({ .net = m_services.net }, m_parent, version, mods);
    openGuardedDialog(
        dialog, context,
        [dialog, answer](int result) {
            // Accepting with no mod ticked gives an empty list, which is not the same as
            // std::nullopt: the first goes on without optional mods, the second is a cancel.
            if (result == QDialog::Accepted)
                answer(dialog->selectedModNames());
            else
                answer(std::nullopt);
        },
        [answer] { answer(std::nullopt); });
}

std::unique_ptr<VersionSelectDialog> AtlUserInteractionSupportImpl::makeVersionDialog(
    const Meta::VersionList::Ptr& versionList, const QString& minecraftVersion, QWidget* parent)
{
    // The dialog gets a raw pointer, so the caller has to keep the list alive as long as the
    // dialog.
    auto dialog = std::make_unique<VersionSelectDialog>(versionList.get(), QStringLiteral("Choose Version"), parent, false);
    if (!minecraftVersion.isEmpty()) {
        dialog->setExactFilter(BaseVersionList::ParentGameVersionRole, minecraftVersion);
        dialog->setEmptyString(tr("No versions are currently available for Minecraft %1").arg(minecraftVersion));
    } else {
        dialog->setEmptyString(tr("No versions are currently available"));
    }
    dialog->setEmptyErrorString(tr("Couldn't load or download the version lists!"));

    // Walks the list in its own order and stops at the first recommended version that fits. If
    // there is none, nothing is preselected here.
    for (int row = 0; row < versionList->count(); ++row) {
        auto version = std::dynamic_pointer_cast<Meta::Version>(versionList->at(row));
        if (!version)
            continue;
        if (!minecraftVersion.isEmpty()) {
            const auto& required = version->requiredSet();
            // The match is exact: with "1.20.1" asked for, a version that requires net.minecraft
            // "1.20" is passed over.
            const bool forGame = std::any_of(required.begin(), required.end(), [&](const Meta::Require& require) {
                return require.uid == QLatin1String("net.minecraft") && require.equalsVersion == minecraftVersion;
            });
            if (!forGame)
                continue;
        }
        if (version->isRecommended()) {
            dialog->setCurrentVersion(version->descriptor());
            break;
        }
    }
    return dialog;
}

void AtlUserInteractionSupportImpl::chooseVersion(Meta::VersionList::Ptr versionList, const QString& minecraftVersion,
                                                  QObject* context, std::function<void(QString)> answer)
{
    // Ownership leaves the unique_ptr here, because the dialog outlives this call.
    VersionSelectDialog* dialog = makeVersionDialog(versionList, minecraftVersion, m_parent).release();
    // Accepted or closed, the choice made stands. The list is held while the dialog shows it.
    openGuardedDialog(
        dialog, context,
        [dialog, answer, versionList](int) {
            // The result code is ignored; no selection is answered with an empty string.
            const auto selected = dialog->selectedVersion();
            answer(selected ? selected->descriptor() : QString());
        },
        [answer] { answer(QString()); });
}

void AtlUserInteractionSupportImpl::displayMessage(const QString& message, QObject* context,
                                                   std::function<void()> dismissed)
{
    auto* box = new QMessageBox(QMessageBox::Information, tr("Installing"), message, QMessageBox::Ok, m_parent);
    // The pack's own message: shown as written.
    box->setTextFormat(Qt::PlainText);
    // Closing the box and losing it both call dismissed, as there is nothing to decide.
    openGuardedDialog(box, context, [dismissed](int) { dismissed(); }, dismissed);
}

#include "ui/dialogs/InstallLoaderPage.h"

#include "game/MetadataAccess.h"
#include "game/PackProfile.h"
#include "meta/BaseVersionList.h"
#include "meta/MetaVersionList.h"
#include "meta/Version.h"
#include "ui/pages/BasePageContainer.h"

#include <QDialog>
#include <QIcon>

InstallLoaderPage::InstallLoaderPage(const QString& uid, const QString& iconName, const QString& name,
                                     const Version& minimumGameVersion, PackProfile* profile)
    : VersionSelectWidget(nullptr), uid(uid), iconName(iconName), name(name)
{
    const QString gameVersion = profile->getComponentVersion(QStringLiteral("net.minecraft"));
    setEmptyString(tr("No versions are currently available for Minecraft %1").arg(gameVersion));
    setExactIfPresentFilter(BaseVersionList::ParentGameVersionRole, gameVersion);
    // A value no version carries: the loader does not run on this game.
    if (minimumGameVersion != Version() && Version(gameVersion) < minimumGameVersion)
        setExactFilter(BaseVersionList::ParentGameVersionRole, QStringLiteral("AAA"));

    // The page sits under the container's header and tabs; without a floor
    // the list would shrink to a single row.
    view()->setMinimumHeight(view()->fontMetrics().height() * 12);

    const QString installed = profile->getComponentVersion(uid);
    if (!installed.isEmpty())
        setCurrentVersion(installed);
}

QString InstallLoaderPage::id() const
{
    return uid;
}

QString InstallLoaderPage::displayName() const
{
    return name;
}

QIcon InstallLoaderPage::icon() const
{
    return QIcon::fromTheme(iconName);
}

void InstallLoaderPage::opened()
{
    if (loaded)
        return;
    const Meta::VersionList::Ptr list = metadataIndex()->get(uid);
    if (!list)
        return;
    initialize(list.get(), false);
    loaded = true;
}

void InstallLoaderPage::setParentContainer(BasePageContainer* container)
{
    auto* containerObject = dynamic_cast<QObject*>(container);
    auto* dialog = containerObject ? qobject_cast<QDialog*>(containerObject->parent()) : nullptr;
    if (dialog)
        connect(view(), &QAbstractItemView::doubleClicked, dialog, &QDialog::accept);
}

/*
 * Adapts the shared platform page to Modrinth by overriding its hooks; the request, the list and
 * the updates stay in the base class.
 */
#pragma once

#include "ui/pages/instance/ManagedPackPage.h"

// A Modrinth pack: the changelogs come with the version list.
class ModrinthManagedPackPage : public PlatformManagedPackPage {
    Q_OBJECT
public:
    using PlatformManagedPackPage::PlatformManagedPackPage;

    QString helpPage() const override { return QStringLiteral("modrinth-managed-pack"); }
    QString url() const override;

protected:
    const ResourceAPI& api() const override;
    const char* parseLine() const override { return "Parsing Modrinth pack"; }
    // showChangelog() reads version.changelog and makes no request of its own, so the text has to
    // arrive with the versions.
    bool fetchingText() const override { return true; }
    bool isInstalled(const ModPlatform::IndexedVersion& version) const override;
    void showChangelog(const ModPlatform::IndexedVersion& version) override;
    QString packFileFilter() const override;
};

#pragma once

#include "ui/pages/instance/ManagedPackPage.h"

// A CurseForge pack: each version's changelog is asked for when it is chosen.
class FlameManagedPackPage : public PlatformManagedPackPage {
    Q_OBJECT
public:
    using PlatformManagedPackPage::PlatformManagedPackPage;

    QString helpPage() const override { return QStringLiteral("curseforge-managed-pack"); }
    QString url() const override;

protected:
    const ResourceAPI& api() const override;
    const char* parseLine() const override { return "Parsing Flame pack"; }
    bool isInstalled(const ModPlatform::IndexedVersion& version) const override;
    void showChangelog(const ModPlatform::IndexedVersion& version) override;
    QString packFileFilter() const override;

private:
    Task::Ptr m_changelogTask;
};

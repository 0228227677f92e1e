#include "ui/pages/instance/FlameManagedPackPage.h"

#include "instances/BaseInstance.h"
#include "platforms/FlameAPI.h"
#include "ui/widgets/ProjectDescriptionPage.h"

#include <QComboBox>
#include <QPointer>

QString FlameManagedPackPage::url() const
{
    return QStringLiteral("https://www.curseforge.com/projects/") + m_instance->getManagedPackID();
}

const ResourceAPI& FlameManagedPackPage::api() const
{
    return ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge);
}

bool FlameManagedPackPage::isInstalled(const ModPlatform::IndexedVersion& version) const
{
    bool ok = false;
    int installed = m_instance->getManagedPackVersionID().toInt(&ok);
    if (!ok)
        installed = 0;
    return version.fileId.toInt() == installed;
}

void FlameManagedPackPage::showChangelog(const ModPlatform::IndexedVersion& version)
{
    // Asked for without waiting: the answer is shown only if this page still
    // exists and the same version is still chosen.
    if (m_changelogTask && m_changelogTask->isRunning())
        m_changelogTask->abort();
    const auto& flame = static_cast<const FlameAPI&>(api());
    auto handle = flame.getModFileChangelog(m_instance->getManagedPackID().toInt(), version.fileId.toInt());
    m_changelogTask = handle.job;
    if (!handle.job)
        return;
    QPointer<FlameManagedPackPage> self(this);
    const QVariant fileId = version.fileId;
    QString* text = handle.result;
    Task* job = handle.job.get();
    connect(job, &Task::finished, this, [self, job, fileId, text] {
        if (!self || self->m_changelogTask.get() != job)
            return;
        if (self->ui->versionsComboBox->currentData() != fileId)
            return;
        self->showChangelogHtml(*text);
    });
    handle.job->start();
}

QString FlameManagedPackPage::packFileFilter() const
{
    return tr("CurseForge pack") + QStringLiteral(" (*.zip)");
}

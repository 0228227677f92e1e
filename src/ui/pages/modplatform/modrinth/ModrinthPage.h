#pragma once

#include "ui/pages/modplatform/ModpackPlatformPage.h"

namespace Modrinth {
class ModpackListModel;
}

// The Modrinth modpacks of the new instance dialog: search, a pack's
// description and its 1.21.11 Fabric versions; the chosen version is offered
// as an import named after the pack, with its logo.
class ModrinthPage : public ModpackPlatformPage {
    Q_OBJECT
public:
    ModrinthPage(Services services, NewInstanceDialog* dialog, QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("modrinth"); }
    QString displayName() const override { return tr("Modrinth"); }
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Modrinth-platform"); }

    Modrinth::ModpackListModel* model() const { return packModel; }

public slots:
    void onSelectionChanged(QModelIndex curr, QModelIndex prev) override;
    void onVersionSelectionChanged(int index) override;
    void triggerSearch() override;

private:
    void suggestCurrent() override;
    void applySearch(bool filterChanged) override;
    const ResourceAPI& api() const override;
    ResourceAPI::JobHandle<QByteArray> categoriesRequest() const override;
    QList<ModPlatform::Category> readCategories(const QByteArray* reply) const override;
    QVariant versionData(const ModPlatform::IndexedVersion& version) const override { return version.fileId; }
    void showPackDetails();
    void infoLoaded(const ModPlatform::IndexedPack& info, QModelIndex curr, QVariant projectId);
    void selectLookupResult(const QString& term);

    Modrinth::ModpackListModel* packModel = nullptr;
    QString selectedVersion;
};

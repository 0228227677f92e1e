#pragma once

#include "ui/pages/modplatform/ModpackPlatformPage.h"

namespace Flame {
class ListModel;
}

// The CurseForge modpacks of the new instance dialog: search, a pack's
// description and its 1.21.11 Fabric files; the chosen file is offered as an
// import named after the pack, with its logo.
class FlamePage : public ModpackPlatformPage {
    Q_OBJECT
public:
    FlamePage(Services services, NewInstanceDialog* dialog, QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("flame"); }
    QString displayName() const override { return QStringLiteral("CurseForge"); }
    QIcon icon() const override;
    bool shouldDisplay() const override { return true; }
    QString helpPage() const override { return QStringLiteral("Flame-platform"); }

    Flame::ListModel* model() const { return packModel; }

public slots:
    void onSelectionChanged(QModelIndex current, QModelIndex previous) override;
    void onVersionSelectionChanged(int index) override;

private:
    void suggestCurrent() override;
    void applySearch(bool filterChanged) override;
    const ResourceAPI& api() const override;
    ResourceAPI::JobHandle<QByteArray> categoriesRequest() const override;
    QList<ModPlatform::Category> readCategories(const QByteArray* reply) const override;
    QVariant versionData(const ModPlatform::IndexedVersion& version) const override { return version.downloadUrl; }
    void versionsListed() override;
    void showPackDetails();
    void retranslateForm() override;

    Flame::ListModel* packModel = nullptr;
    int selectedVersionIndex = -1;
};

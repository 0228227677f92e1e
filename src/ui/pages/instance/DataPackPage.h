#pragma once

#include "ui/pages/instance/ExternalResourcesPage.h"

#include <QPointer>

class ContentActions;
class DataPackFolderModel;
class MinecraftInstance;
class QDialog;

// One data pack folder: the instance-wide one inside GlobalDataPackPage, or
// a world's own in the worlds page's dialog.
class DataPackPage : public ExternalResourcesPage {
    Q_OBJECT
public:
    DataPackPage(MinecraftInstance* instance, DataPackFolderModel* model, Services services, QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("datapacks"); }
    QString displayName() const override { return QObject::tr("Data Packs"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("datapacks")); }
    QString helpPage() const override { return QStringLiteral("Data-packs"); }
    bool shouldDisplay() const override { return true; }

public slots:
    void updateFrame(const QModelIndex& current, const QModelIndex& previous) override;
    void downloadDataPacks();
    void downloadDialogFinished(int result);
    void updateDataPacks();
    void deleteDataPackMetadata();
    // Modal: the chosen version downloads before this returns.
    void changeDataPackVersion();

private:
    DataPackFolderModel* m_packs;
    ContentActions* m_actions;
    QPointer<QDialog> m_versionDialog;
};

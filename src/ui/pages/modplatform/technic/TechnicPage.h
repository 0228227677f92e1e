#pragma once

#include "tasks/QObjectPtr.h"
#include "ui/pages/modplatform/ModpackProviderBasePage.h"
#include "ui/pages/modplatform/technic/TechnicModpack.h"
#include "ui/widgets/ProgressWidget.h"

#include <QModelIndex>
#include <QTimer>
#include <QWidget>

class InstanceServices;
class NetJob;
class NewInstanceDialog;
namespace Net {
class Environment;
}

namespace Technic {
class ListModel;
}

// Technic packs: a chosen pack and version (a Solder build, or the pack's one
// archive) become an install task for the new instance dialog.
class TechnicPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT
public:
    struct Services {
        Net::Environment* net = nullptr;
        InstanceServices* instances = nullptr;
    };

    explicit TechnicPage(Services services, NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~TechnicPage() override;

    QString id() const override { return QStringLiteral("technic"); }
    QString displayName() const override { return QStringLiteral("Technic"); }
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Technic-platform"); }
    bool shouldDisplay() const override { return true; }
    void opened() override;
    void retranslate() override;

    void setSearchTerm(QString term) override;
    QString getSearchTerm() override;

    void suggestCurrent();

private slots:
    void triggerSearch();
    void onSelectionChanged(QModelIndex first, QModelIndex second);
    // A Solder answer for the pack selected now. The page's own requests
    // carry the pack they asked for, so a late answer is dropped.
    void onSolderLoaded(QByteArray* responsePtr);
    void onVersionSelectionChanged(QString version);

private:
    struct Form;

    void showPackDetails();
    void offerSelectedVersion();
    void onDetailsLoaded(QByteArray* responsePtr, const QString& slug, NetJob* job);
    void onSolderAnswer(QByteArray* responsePtr, const QString& slug, NetJob* job);
    void onRequestFailed(const QString& reason);

    Services m_services;
    Form* ui = nullptr;
    NewInstanceDialog* dialog = nullptr;
    Technic::ListModel* model = nullptr;
    Technic::Modpack selectedPack;
    QString selectedVersion;
    shared_qobject_ptr<NetJob> detailsJob;
    ProgressWidget progress{ nullptr, false };
    QTimer searchTimer;
};

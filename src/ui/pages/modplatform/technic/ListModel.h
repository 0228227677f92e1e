/*
 * Declares the list model behind the pack view, keyed by a search term. TechnicPage sets a term,
 * then reads activeJob() to show progress, and takes a whole Modpack from a row through
 * Qt::UserRole. Logos are asked for separately, and the result comes back through a callback.
 */
#pragma once

#include "tasks/QObjectPtr.h"
#include "ui/pages/modplatform/technic/TechnicModpack.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QMap>

#include <functional>

class InstanceServices;
class NetJob;
namespace Net {
class Environment;
}

namespace Technic {

// Technic packs: the trending list, a text search, or one pack by address or
// "#slug"; each row's logo is fetched into the download cache when first shown.
class ListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using LogoCallback = std::function<void(QString)>;
    enum SearchState { Idle, RestartPending, Done };
    enum SearchKind { PackList, SinglePack };

    // Plain pointers that default to null; TechnicPage fills both from its own Services when it
    // creates the model.
    struct Services {
        Net::Environment* net = nullptr;
        InstanceServices* instances = nullptr;
    };

    explicit ListModel(Services services, QObject* parent = nullptr);
    ~ListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setSearchTerm(const QString& term);
    shared_qobject_ptr<NetJob> activeJob() const;
    // TechnicPage passes a pack's iconFile and iconUrl here, and uses the string given to the
    // callback as the path of the icon file.
    void getLogo(const QString& logo, const QString& logoUrl, LogoCallback callback);

private slots:
    void searchRequestFinished(QByteArray* responsePtr);
    void searchRequestFailed();
    void logoFailed(QString logo);
    void logoLoaded(QString logo, QString out);

private:
    Services m_services;
    void startSearch();
    void requestLogo(QString logo, QString url);

    QList<Modpack> packs;
    QStringList failedLogos;
    QStringList pendingLogos;
    QMap<QString, QIcon> logoIcons;
    QString searchTerm;
    SearchState searchState = Idle;
    SearchKind searchKind = PackList;
    shared_qobject_ptr<NetJob> searchJob;
};

}  // namespace Technic

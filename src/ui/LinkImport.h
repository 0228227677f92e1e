#pragma once

#include "core/ModPlatformHashes.h"
#include "ui/UiServices.h"

#include <QList>
#include <QMessageBox>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class InstanceList;
class MinecraftInstance;
class QFileInfo;
class QWidget;

// Turns addresses and files handed to the launcher from outside (dropped on
// the grid, opened by the desktop, sent by a second copy, given on the
// command line) into actions: content files into a chosen instance, modpacks
// into the new-instance dialog, CurseForge and import links into downloads,
// sign-in replies into the sign-in flow. The main window hands it its list.
class LinkImport : public QObject {
    Q_OBJECT
public:
    struct Services {
        // Null: the list of ui.instances.
        InstanceList* instances = nullptr;
        // Opens the new-instance dialog on a file or address with the pack's
        // extra information; empty: the entry of ui.openers, else a log line.
        std::function<void(const QString& url, const QMap<QString, QString>& extraInfo)> addInstance;
        // Hands a sign-in reply's query items to the sign-in flow.
        std::function<void(const QVariantMap& reply)> signInReply;
        // The downloads go through ui.net; the dialogs opened get their
        // services from here.
        UiServices ui;
    };

    LinkImport(QWidget* window, Services services, QObject* parent = nullptr);

    // Handles each address in order, the next once the one before is done
    // (its questions answered, its downloads over), and returns at once.
    // Every outcome is a dialog, a box or a log line. The list's content files
    // are one batch: one question picks the instance for all of them.
    void processURLs(QList<QUrl> urls);

signals:
    // A list given to processURLs has been handled to its end.
    void urlsProcessed();

private:
    struct Work;
    struct Batch;
    // Goes on with the next address of the batch.
    using Done = std::function<void()>;

    void processNext(const std::shared_ptr<Batch>& batch);
    void processOne(QUrl url, const std::shared_ptr<Batch>& batch, Done done);
    void signInReply(const QUrl& url);
    // Each asks or fetches, then goes on by proceed (to the download) or
    // stops by done.
    void importLink(const QUrl& url, const std::shared_ptr<Work>& work, Done proceed, Done done);
    void curseForgeInstall(const QUrl& url, bool checkPlatform, const std::shared_ptr<Work>& work, Done proceed,
                           Done done);
    void download(const std::shared_ptr<Work>& work, std::function<void(bool fetched)> then);
    void localFile(const QUrl& address, const std::shared_ptr<Work>& work, const std::shared_ptr<Batch>& batch,
                   Done done);
    void install(const QString& path, ModPlatform::ResourceType type, const QString& chosen, Work& work);
    void installWorld(MinecraftInstance* instance, const QFileInfo& source);
    void modrinthLink(const QUrl& url, Work& work);
    void addInstance(const QString& url, const QMap<QString, QString>& extraInfo);
    void errorBox(const QString& text, const QString& title = {}, QMessageBox::Icon icon = QMessageBox::Critical);
    InstanceList* instances() const;

    QPointer<QWidget> m_window;
    Services m_services;
};

#pragma once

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

class InstanceList;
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

    // Handles each address in order; returns once every one is handled (the
    // downloads run in modal progress dialogs). Every outcome is a dialog, a
    // box or a log line. The list's content files are one batch: one
    // question picks the instance for all of them.
    void processURLs(QList<QUrl> urls);

private:
    struct Work;
    struct Batch;

    void processOne(QUrl url, Batch& batch);
    void signInReply(const QUrl& url);
    bool importLink(const QUrl& url, Work& work);
    bool curseForgeInstall(const QUrl& url, bool checkPlatform, Work& work);
    bool download(Work& work);
    void localFile(const QUrl& address, Work& work, Batch& batch);
    void modrinthLink(const QUrl& url, Work& work);
    void addInstance(const QString& url, const QMap<QString, QString>& extraInfo);
    void errorBox(const QString& text, const QString& title = {}, QMessageBox::Icon icon = QMessageBox::Critical);
    InstanceList* instances() const;

    QPointer<QWidget> m_window;
    Services m_services;
};

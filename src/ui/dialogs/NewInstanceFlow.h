#pragma once

#include "ui/UiServices.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class InstanceList;
class NewInstanceDialog;
class QWidget;
class Task;

// Makes one new instance, in this order: the user picks what to make in the
// new-instance dialog; its creation task is wrapped for staging; its progress
// is shown while it runs; the staging commits the instance to the list; the
// new instance is selected. A failure is shown once, over the window the flow
// was started from. Nothing waits: each step opens its window and the next
// step runs from that window's end, so several creations may run at a time.
class NewInstanceFlow : public QObject {
    Q_OBJECT
public:
    struct Services {
        // What the dialog and the progress window are handed, read as each opens.
        std::function<UiServices()> ui;
        // Where the instance is staged and committed.
        InstanceList* instances = nullptr;
        // Shows the committed instance by its id; may be empty.
        std::function<void(const QString& id)> select;
    };

    explicit NewInstanceFlow(Services services, QObject* parent = nullptr);

    // Opens the dialog over parent, importing url (empty: none) with the
    // pack's extra information, at a page id (empty: the first page), and
    // returns at once. A "group" entry of extraInfo is the group to preselect
    // (empty: the one used last); the pack does not see it.
    void start(QWidget* parent, const QString& url, const QMap<QString, QString>& extraInfo, const QString& page);

private:
    void pickKind(QWidget* parent, const QString& url, QMap<QString, QString> extraInfo, const QString& page);
    void makeCreationTask(NewInstanceDialog* dialog, QPointer<QWidget> parent);
    void showProgress(Task* staged, QPointer<QWidget> parent);
    void selectCreated(Task* staged, QPointer<QWidget> parent);
    void showFailure(const QString& reason, QPointer<QWidget> parent);
    void showWarnings(const QStringList& warnings, QPointer<QWidget> parent);

    Services m_services;
};

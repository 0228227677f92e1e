#pragma once

// A stopped game instance in a temporary folder for the instance tools'
// tests, a recorder that answers every summary window they open, and waits
// for the tools' continuations.

#include "game/GameFixtures.h"
#include "support/Continuations.h"
#include "tools/SnapshotTools.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace toolfixtures {

struct Instance {
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<MinecraftInstance> instance;
    QString game;

    explicit Instance(const QString& root)
    {
        global = game_fixtures::makeGlobalSettings(root + "/global.cfg");
        instance = game_fixtures::makeInstance(global.get(), game_fixtures::makeInstanceFolder(root, "inst"));
        game = instance->gameRoot();
        QDir().mkpath(game);
    }
};

// Every file under root by relative path, with its bytes.
inline QMap<QString, QByteArray> readTree(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), TestFiles::read(path));
    }
    return files;
}

// Closes each summary window as it opens, keeping its title and message,
// and hands every other window (a question, a tool page) to handler when set.
// It answers at the seam the windows open by, from the event loop once a
// window is open. Busy windows close themselves and are left alone. While it
// lives it is the seam's only observer.
class SummaryRecorder : public QObject {
public:
    QList<QStringList> shown;
    // Called for each window that is neither a summary nor a busy window,
    // from the event loop once it is open.
    std::function<void(QDialog*)> handler;

    SummaryRecorder()
    {
        setDialogOpenedObserver([this](QDialog* dialog) {
            if (dialog->objectName() == "quorvaleBusy")
                return;
            QPointer<QDialog> guard(dialog);
            QMetaObject::invokeMethod(this, [this, guard] {
                if (guard && guard->isVisible())
                    answer(guard);
            }, Qt::QueuedConnection);
        });
    }
    ~SummaryRecorder() override { setDialogOpenedObserver({}); }

private:
    void answer(QDialog* dialog)
    {
        if (dialog->objectName() != "quorvaleSummary") {
            if (handler)
                handler(dialog);
            return;
        }
        shown.append({ dialog->findChild<QLabel*>("quorvaleSummaryTitle")->text(),
                       dialog->findChild<QLabel*>("quorvaleSummaryMessage")->text() });
        dialog->accept();
    }
};

using ::Answer;
using ::openBusyWindow;

// Takes a snapshot and waits for its end; whether one was written.
inline bool backUp(Quorvale::ShellServices* shell, MinecraftInstance* instance, QWidget* parent = nullptr)
{
    Answer<bool> written;
    Quorvale::backupInstance(shell, parent, instance, written.sink());
    return written.wait() && *written;
}

}  // namespace toolfixtures

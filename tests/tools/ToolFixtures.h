#pragma once

// A stopped game instance in a temporary folder for the instance tools'
// tests, and a recorder that answers every summary window they open.

#include "game/GameFixtures.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QLabel>
#include <QTimer>

#include <memory>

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

// Closes each summary window as it opens, keeping its title and message.
class SummaryRecorder : public QObject {
public:
    QList<QStringList> shown;

    SummaryRecorder()
    {
        auto* poll = new QTimer(this);
        poll->setInterval(2);
        connect(poll, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != "quorvaleSummary")
                return;
            shown.append({ dialog->findChild<QLabel*>("quorvaleSummaryTitle")->text(),
                           dialog->findChild<QLabel*>("quorvaleSummaryMessage")->text() });
            dialog->accept();
        });
        poll->start();
    }
};

}  // namespace toolfixtures

#pragma once

// Answers for the tool pages' questions and reports in tests: scripted text
// and choice answers through the prompts seam, a recorder that closes every
// report as it opens, and a launch hook that records each launch.

#include "game/MinecraftInstance.h"
#include "game/launch/MinecraftTarget.h"
#include "quorvale/studio/StudioPrompts.h"
#include "ui/InstanceLaunchHook.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <optional>

namespace studiofixtures {

struct ScriptedPrompts : Quorvale::Studio::StudioPrompts {
    // Taken in order; none left answers as a cancel.
    QList<std::optional<QString>> texts;
    QList<std::optional<QString>> items;
    // Title, label and initial text (or the items joined by "|") of each question.
    QList<QStringList> asked;

    std::optional<QString> getText(QWidget*, const QString& title, const QString& label, const QString& initial) override
    {
        asked.append({ title, label, initial });
        return texts.isEmpty() ? std::nullopt : texts.takeFirst();
    }
    std::optional<QString> getItem(QWidget*, const QString& title, const QString& label, const QStringList& choices) override
    {
        asked.append({ title, label, choices.join('|') });
        return items.isEmpty() ? std::nullopt : items.takeFirst();
    }
};

// Closes each report as it opens, keeping its title and text.
class ReportRecorder : public QObject {
public:
    QList<QStringList> shown;

    ReportRecorder()
    {
        auto* poll = new QTimer(this);
        poll->setInterval(2);
        connect(poll, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const auto* text = dialog->findChild<QPlainTextEdit*>();
            const auto* title = dialog->findChild<QLabel*>("quorvaleSummaryTitle");
            if (!text || !title)
                return;
            shown.append({ title->text(), text->toPlainText() });
            dialog->accept();
        });
        poll->start();
    }
};

struct RecordingLaunch : InstanceLaunchHook {
    struct Launch {
        QString instanceId;
        LaunchMode mode;
        QString address;
        quint16 port;
    };
    QList<Launch> launches;

    bool launch(MinecraftInstance* instance, LaunchMode mode, std::shared_ptr<MinecraftTarget> target,
                shared_qobject_ptr<MinecraftAccount> account, const QString& offlineName) override
    {
        Q_UNUSED(account);
        Q_UNUSED(offlineName);
        launches.append({ instance ? instance->id() : QString(), mode, target ? target->address : QString(),
                          target ? target->port : quint16(0) });
        return true;
    }
};

}  // namespace studiofixtures

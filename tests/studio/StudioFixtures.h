#pragma once

// Shared by the feature studio's tests: answers to the pages' questions, a
// record of what the pages asked of the program, and a recorder that notes
// and answers every modal window the pages open.

#include "game/GameFixtures.h"
#include "game/MinecraftInstance.h"
#include "studio/StudioPrompts.h"
#include "studio/StudioServices.h"
#include "support/Continuations.h"
#include "support/FeatureChanges.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMetaObject>
#include <QList>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace studiofixtures {

// A stopped game instance "inst" under root, with its game folder made.
struct Instance {
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<MinecraftInstance> instance;
    QString game;

    explicit Instance(const QString& root, const QString& id = QStringLiteral("inst"), const QByteArray& components = {})
    {
        global = game_fixtures::makeGlobalSettings(root + "/global-" + id + ".cfg");
        instance = game_fixtures::makeInstance(global.get(), game_fixtures::makeInstanceFolder(root, id, components));
        game = instance->gameRoot();
        QDir().mkpath(game);
    }
};

// Answers each question with the next queued answer; with none left it
// answers as a cancel. Records every question's title.
struct FakePrompts : Quorvale::Studio::StudioPrompts {
    QList<std::optional<QString>> answers;
    QStringList files;  // answers of the file choosers, in order; empty: cancel
    QStringList asked;  // titles of every question
    QList<QStringList> offeredItems;
    QStringList initialTexts;

    std::optional<QString> next()
    {
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    // Answered at once, from inside the question.
    void getItem(QWidget*, const QString& title, const QString&, const QStringList& items, Answer answered) override
    {
        asked << title;
        offeredItems << items;
        answered(next());
    }
    void getText(QWidget*, const QString& title, const QString&, const QString& initial, Answer answered) override
    {
        asked << title;
        initialTexts << initial;
        answered(next());
    }
    void openFileName(QWidget*, const QString& caption, const QString&, const QString&, FileAnswer answered) override
    {
        asked << caption;
        answered(files.isEmpty() ? QString() : files.takeFirst());
    }
    void saveFileName(QWidget*, const QString& caption, const QString&, const QString&, FileAnswer answered) override
    {
        asked << caption;
        answered(files.isEmpty() ? QString() : files.takeFirst());
    }
};

// The program as the pages see it: an instance list, a data folder and a
// network manager of the test's own; launches and windows are recorded.
struct RecordingServices : Quorvale::Studio::StudioServices {
    InstanceList* list = nullptr;
    QString data;
    QNetworkAccessManager* manager = nullptr;
    QStringList calls;  // "launch <id> <address>", "instanceWindow <id> <page>", ...

    InstanceList* instances() override { return list; }
    QString dataRoot() override { return data; }
    QNetworkAccessManager* network() override { return manager; }
    bool backupResult = true;

    bool launch(MinecraftInstance* instance, const QString& serverAddress) override
    {
        calls << QStringLiteral("launch %1 %2").arg(instance->id(), serverAddress);
        return true;
    }
    void showInstanceWindow(BaseInstance* instance, const QString& page) override
    {
        calls << QStringLiteral("instanceWindow %1 %2").arg(instance->id(), page);
    }
    void showInstanceTools(QWidget*, MinecraftInstance* instance, const QString& section) override
    {
        calls << QStringLiteral("instanceTools %1 %2").arg(instance->id(), section);
    }
    void addContent(QWidget*, MinecraftInstance* instance, const QString& source, const QString& search) override
    {
        calls << QStringLiteral("addContent %1 %2 %3").arg(instance->id(), source, search);
    }
    void backupInstance(QWidget*, MinecraftInstance* instance, std::function<void(bool)> done) override
    {
        calls << QStringLiteral("backup %1").arg(instance->id());
        done(backupResult);
    }
};

// One modal window a page opened: its window title and, for a report, its text.
struct Shown {
    QString title;
    QString text;
    QString objectName;
};

// Notes every window the pages open, at the seam they open by, and answers
// it: accepted (DONE, CONTINUE) unless its title is in rejectTitles, or by a
// handler of the test's own. The answer runs from the event loop once the
// window is open, so a handler may open further windows. Busy and progress
// windows close themselves and are not noted. While it lives it is the seam's
// only observer.
class DialogRecorder : public QObject {
public:
    QList<Shown> shown;
    QStringList rejectTitles;
    // Called instead of the default answer; return true when it answered.
    std::function<bool(QDialog*)> handler;
    // Windows noted and not answered yet.
    int open = 0;

    DialogRecorder()
    {
        setDialogOpenedObserver([this](QDialog* dialog) { look(dialog); });
    }
    ~DialogRecorder() override { setDialogOpenedObserver({}); }

    QStringList titles() const
    {
        QStringList list;
        for (const Shown& one : shown)
            list << one.title;
        return list;
    }

private:
    void look(QDialog* dialog)
    {
        // Busy and progress windows close themselves when their work ends.
        if (dialog->objectName() == QLatin1String("quorvaleBusy") || dialog->inherits("ProgressDialog"))
            return;
        Shown one{ dialog->windowTitle(), QString(), dialog->objectName() };
        if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("quorvaleReportText")))
            one.text = text->toPlainText();
        else if (dialog->objectName() == QLatin1String("quorvaleConfirm") && dialog->findChildren<QLabel*>().size() > 1)
            one.text = dialog->findChildren<QLabel*>().at(1)->text();
        shown.append(one);
        const qsizetype index = shown.size() - 1;
        ++open;
        QPointer<QDialog> guard(dialog);
        QMetaObject::invokeMethod(
            this,
            [this, guard, index] {
                --open;
                if (!guard || !guard->isVisible())
                    return;
                // The title as the user sees it once it is open (an opener may set it late).
                if (index < shown.size())
                    shown[index].title = guard->windowTitle();
                if (handler && handler(guard))
                    return;
                if (rejectTitles.contains(guard->windowTitle()))
                    guard->reject();
                else
                    guard->accept();
            },
            Qt::QueuedConnection);
    }
};

// Busy and progress windows open now.
// A tool's work at rest: its dialogs closed, its store changes written, and
// what their answers opened closed too.
inline bool toolsAtRest()
{
    return dialogsClosed() && settleFeatureChanges() && dialogsClosed();
}

inline int busyWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && (widget->objectName() == QLatin1String("quorvaleBusy") || widget->inherits("ProgressDialog")))
            ++count;
    return count;
}

// A page's list as a screen reader's bridge leaves it: the bridge asks where
// a row is as the list is filled, before the window is styled or shown. The
// rows' pitch and the first item's height once the window shows, under the
// program's rules for list rows; zeros when the window did not show.
struct RowSpacing {
    int pitch = 0;
    int tall = 0;
};
inline RowSpacing rowsAfterAnEarlyAsk(const std::function<QWidget*()>& make, const QString& listName)
{
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QListView::item { padding:6px; border:0; min-height:22px; }"));
    RowSpacing spacing;
    {
        const std::unique_ptr<QWidget> window(make());
        auto* list = window->findChild<QListWidget*>(listName);
        if (list && list->count() >= 2) {
            list->visualItemRect(list->item(0));
            window->show();
            if (QTest::qWaitForWindowExposed(window.get())) {
                spacing.tall = list->visualItemRect(list->item(0)).height();
                spacing.pitch = list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top();
            }
        }
    }
    qApp->setStyleSheet(previous);
    return spacing;
}

}  // namespace studiofixtures

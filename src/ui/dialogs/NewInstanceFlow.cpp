#include "ui/dialogs/NewInstanceFlow.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "instances/InstanceStaging.h"
#include "instances/InstanceTask.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QMessageBox>
#include <QWidget>

namespace {

SettingsObject* globalSettings(const UiServices& ui)
{
    return ui.instances ? ui.instances->settings() : nullptr;
}

void showBox(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox* box = makeSelectableMessageBox(parent, title, text, icon, QMessageBox::Ok);
    // Reasons and warnings quote pack and file names: plain text.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

}  // namespace

NewInstanceFlow::NewInstanceFlow(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

void NewInstanceFlow::start(QWidget* parent, const QString& url, const QMap<QString, QString>& extraInfo,
                            const QString& page)
{
    pickKind(parent, url, extraInfo, page);
}

// 1. The user picks what to make (a page's offer), its name, group and folder.
void NewInstanceFlow::pickKind(QWidget* parent, const QString& url, QMap<QString, QString> extraInfo,
                               const QString& page)
{
    const UiServices ui = m_services.ui ? m_services.ui() : UiServices{};
    QString group = extraInfo.take(QStringLiteral("group"));
    if (group.isEmpty()) {
        if (SettingsObject* settings = globalSettings(ui))
            group = settings->get(QStringLiteral("LastUsedGroupForNewInstance")).toString();
    }
    auto* dialog = new NewInstanceDialog({ ui }, group, url, extraInfo, parent);
    if (!page.isEmpty())
        dialog->selectPage(page);
    QPointer<QWidget> over(parent);
    // A window that goes while its dialog is open takes the creation along.
    openGuardedDialog(
        dialog, this,
        [this, dialog, over](int result) {
            if (result == QDialog::Accepted)
                makeCreationTask(dialog, over);
        },
        {});
}

// 2. The dialog's choices go into the settings and its task into a staging wrapper.
void NewInstanceFlow::makeCreationTask(NewInstanceDialog* dialog, QPointer<QWidget> parent)
{
    if (SettingsObject* settings = globalSettings(dialog->services())) {
        settings->set(QStringLiteral("LastUsedGroupForNewInstance"), dialog->instGroup());
        settings->set(QStringLiteral("LastUsedInstDirForNewInstance"), dialog->instanceDirectory());
    }
    InstanceTask* task = dialog->takeCreationTask();
    if (!task)
        return;
    if (!m_services.instances) {
        delete task;
        return;
    }
    Task* staged = m_services.instances->wrapInstanceTask(task);
    // Held here, so a creation still running when the program ends goes with it.
    staged->setParent(this);
    showProgress(staged, parent);
}

// 3. The progress window follows the task without waiting and goes with its
// end; an abort ends the flow without a word.
void NewInstanceFlow::showProgress(Task* staged, QPointer<QWidget> parent)
{
    connect(staged, &Task::succeeded, this, [this, staged, parent] { selectCreated(staged, parent); });
    connect(staged, &Task::failed, this, [this, parent](const QString& reason) { showFailure(reason, parent); });
    connect(staged, &Task::finished, staged, &QObject::deleteLater);
    auto* progress = new ProgressDialog(parent);
    progress->setDownloadCenter(m_services.ui ? m_services.ui().downloadCenter : nullptr);
    progress->setSkipButton(true, tr("Abort"));
    progress->runTask(staged);
}

// 4. The staging has committed the instance to the list: it is selected, and
// what the creation warned about is shown.
void NewInstanceFlow::selectCreated(Task* staged, QPointer<QWidget> parent)
{
    auto* staging = qobject_cast<InstanceStaging*>(staged);
    if (staging && m_services.select)
        m_services.select(staging->instanceId());
    if (const QStringList warnings = staged->warnings(); !warnings.isEmpty())
        showWarnings(warnings, parent);
}

// Or 4. The creation failed: its reason is shown, once.
void NewInstanceFlow::showFailure(const QString& reason, QPointer<QWidget> parent)
{
    showBox(parent, tr("Error"), reason, QMessageBox::Critical);
}

void NewInstanceFlow::showWarnings(const QStringList& warnings, QPointer<QWidget> parent)
{
    showBox(parent, tr("Warnings"), warnings.join(QLatin1Char('\n')), QMessageBox::Warning);
}

/*
 * Builds the message boxes for the updater's marker files and for a /tmp mounted noexec. Each
 * public function composes its translated text and passes it to makeBox, which sets what the boxes
 * share, then picks the buttons itself. The two warnings offer Ignore and Abort and stay alive
 * after closing, so the caller can read the answer and must free them. The two notices offer only
 * Ok and delete themselves on close.
 */
#include "application/UpdateMarkerDialogs.h"

#include "application/UpdateLockFile.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace UpdateMarkerDialogs {

namespace {
// Stands in for QObject::tr, which free functions lack; the strings are looked up in the
// "Application" context.
QString tr(const char* text)
{
    return QCoreApplication::translate("Application", text);
}

QMessageBox* makeBox(QMessageBox::Icon icon, const QString& objectName, const QString& title, const QString& text,
                     const QString& logText)
{
    auto* box = new QMessageBox(icon, title, text);
    box->setObjectName(objectName);
    // Qt adds the button that unfolds the details only when there is detailed text, so an empty
    // log leaves it out.
    if (!logText.isEmpty())
        box->setDetailedText(logText);
    box->setMinimumWidth(460);
    return box;
}
}  // namespace

QMessageBox* makeLockBox(const UpdateLockInfo& info, const QString& lockPath, const QString& logPath, const QString& logText)
{
    // One arg() call fills all seven places in a single pass, so a "%1" inside a path or version
    // is not replaced again. A timestamp that did not parse prints as nothing.
    const QString text =
        tr("This installation has a update lock file present at: %1\n\nTimestamp: %2\nUpdating from version %3 to %4\n"
           "Target install path: %5\nData Path: %6\nThis likely means that a update attempt failed. Please ensure your "
           "installation is in working order before proceeding.\nCheck the Kelvo Launcher updater log at: \n%7\n"
           "for details on the last update attempt.\n\nTo delete this lock and proceed select \"Ignore\" below.")
            .arg(lockPath, info.timestamp.toString(Qt::ISODate), info.from, info.to, info.target, info.dataPath, logPath);
    auto* box = makeBox(QMessageBox::Warning, QStringLiteral("updateLockBox"), tr("Update In Progress"), text, logText);
    box->setStandardButtons(QMessageBox::Ignore | QMessageBox::Abort);
    // Enter picks Abort, so going on despite the lock takes a deliberate choice.
    box->setDefaultButton(QMessageBox::Abort);
    box->adjustSize();
    return box;
}

QMessageBox* makeFailedBox(const QString& logPath, const QString& logText)
{
    const QString text = tr("An update attempt failed\n\nPlease ensure your installation is in working order before proceeding.\n"
                            "Check the Kelvo Launcher updater log at: \n%1\nfor details on the last update attempt.")
                             .arg(logPath);
    auto* box = makeBox(QMessageBox::Warning, QStringLiteral("updateFailedBox"), tr("Update Failed"), text, logText);
    box->setStandardButtons(QMessageBox::Ignore | QMessageBox::Abort);
    box->setDefaultButton(QMessageBox::Abort);
    return box;
}

QMessageBox* makeSucceededBox(const QString& version, const QString& logPath, const QString& logText)
{
    const QString text =
        tr("Update succeeded\n\nYou are now running %1 .\nCheck the Kelvo Launcher updater log at: \n%2\nfor details.").arg(version, logPath);
    auto* box = makeBox(QMessageBox::Information, QStringLiteral("updateSucceededBox"), tr("Update Succeeded"), text, logText);
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    // The box frees itself once closed; a pointer to it must not be used or deleted after that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

QMessageBox* makeNoexecTmpBox()
{
    const QString text =
        tr("Your /tmp directory is currently mounted with the 'noexec' flag enabled.\nSome versions of Minecraft may not launch.\n\n"
           "You may solve this issue by remounting /tmp as 'exec' or setting the java.io.tmpdir JVM argument to a writeable "
           "directory in a filesystem where the 'exec' flag is set (e.g., /home/user/.local/tmp)\n");
    auto* box = makeBox(QMessageBox::Information, QStringLiteral("noexecTmpBox"), tr("Incompatible system configuration"), text, {});
    box->setStandardButtons(QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

}  // namespace UpdateMarkerDialogs

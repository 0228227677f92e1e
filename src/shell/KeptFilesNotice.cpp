/*
 * Lists the kept files in a notice box once the window is visible, and extends that box when more
 * are added. The list's signal and the window's show event both lead to tell(), which compares the
 * list's size with the count already told, so a repeated call does nothing.
 */
#include "shell/KeptFilesNotice.h"

#include "core/KeptFiles.h"
#include "shell/FileListBox.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace {

QString describe(const QList<KeptFile>& files)
{
    QStringList lines;
    for (const KeptFile& file : files) {
        QString line = QStringLiteral("• ") + QDir::toNativeSeparators(file.path) + QStringLiteral(": ") + file.what;
        if (!file.keptAs.isEmpty())
            line += QLatin1Char(' ') + KeptFilesNotice::tr("Kept as %1.").arg(QDir::toNativeSeparators(file.keptAs));
        lines.append(line);
    }
    return lines.join(QStringLiteral("\n\n"));
}

}  // namespace

KeptFilesNotice::KeptFilesNotice(KeptFiles* files, QWidget* window) : QObject(window), m_files(files), m_window(window)
{
    // Without a list neither the signal nor the filter is set up, so tell() never meets a null
    // m_files.
    if (!m_files)
        return;
    connect(m_files, &KeptFiles::added, this, &KeptFilesNotice::tell, Qt::QueuedConnection);
    m_window->installEventFilter(this);
}

QMessageBox* KeptFilesNotice::makeBox(const QList<KeptFile>& files, QWidget* parent)
{
    return makeFileListBox(QStringLiteral("keptFilesNotice"), tr("Files kept aside"),
                           tr("Some of your files could not be used as they are. What was done with each is said below."),
                           describe(files), parent);
}

bool KeptFilesNotice::eventFilter(QObject* watched, QEvent* event)
{
    // Told once the window is on screen, not over an empty desktop.
    if (watched == m_window && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &KeptFilesNotice::tell);
    return QObject::eventFilter(watched, event);
}

void KeptFilesNotice::tell()
{
    if (!m_window->isVisible())
        return;
    const QList<KeptFile> files = m_files->all();
    if (files.size() <= m_told)
        return;
    if (m_box) {
        // Still open: it tells the new ones too.
        m_box->setInformativeText(describe(files.mid(m_boxFrom)));
    } else {
        // With 2 files told and the box gone, a third opens a new box from index 2; a box still
        // open from index 0 would list all 3.
        m_boxFrom = m_told;
        m_box = makeBox(files.mid(m_boxFrom), m_window);
        openNotice(m_box);
    }
    m_told = files.size();
}

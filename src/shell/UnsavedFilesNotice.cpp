/*
 * Keeps one notice in step with the list of unsaved files. Signals from the list and the window's
 * show event lead to tell, which opens the box or refreshes an open one, while forget shortens or
 * closes it. The set of told paths decides whether a new box is due.
 */
#include "shell/UnsavedFilesNotice.h"

#include "core/UnsavedFiles.h"
#include "shell/FileListBox.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

UnsavedFilesNotice::UnsavedFilesNotice(UnsavedFiles* files, QWidget* window)
    : QObject(window), m_files(files), m_window(window)
{
    if (!m_files)
        return;
    // Queued, so both slots run later from the event loop and read the list as it stands then, not
    // as it was at the signal.
    connect(m_files, &UnsavedFiles::added, this, &UnsavedFilesNotice::tell, Qt::QueuedConnection);
    connect(m_files, &UnsavedFiles::removed, this, &UnsavedFilesNotice::forget, Qt::QueuedConnection);
    m_window->installEventFilter(this);
}

QString UnsavedFilesNotice::describe(const QList<UnsavedFile>& files)
{
    QStringList lines;
    for (const UnsavedFile& file : files)
        lines.append(QStringLiteral("• ") + QDir::toNativeSeparators(file.path) + QStringLiteral(": ") + file.reason);
    return lines.join(QStringLiteral("\n\n"));
}

QMessageBox* UnsavedFilesNotice::makeBox(const QList<UnsavedFile>& files, QWidget* parent)
{
    return makeFileListBox(QStringLiteral("unsavedFilesNotice"), tr("Changes not saved"),
                           tr("Some of your changes are not saved yet. They are tried again every few seconds "
                              "and kept until then; quitting now would lose them."),
                           describe(files), parent);
}

bool UnsavedFilesNotice::eventFilter(QObject* watched, QEvent* event)
{
    // Told once the window is on screen, not over an empty desktop.
    if (watched == m_window && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &UnsavedFilesNotice::tell);
    return QObject::eventFilter(watched, event);
}

void UnsavedFilesNotice::tell()
{
    // Returns before marking anything as told, so the files are still new when the window's show
    // event calls this again.
    if (!m_window->isVisible())
        return;
    const QList<UnsavedFile> files = m_files->all();
    bool untold = false;
    for (const UnsavedFile& file : files)
        untold = untold || !m_told.contains(file.path);
    // The guarded pointer turns null when the box is destroyed, so a box that is gone is never
    // written to.
    if (m_box) {
        // Still open: it tells the new ones too.
        m_box->setInformativeText(describe(files));
    } else if (untold) {
        m_box = makeBox(files, m_window);
        openNotice(m_box);
    }
    // Marked even when only the text was refreshed. A player who closes the box is not told of the
    // same files again until forget drops their paths.
    for (const UnsavedFile& file : files)
        m_told.insert(file.path);
}

void UnsavedFilesNotice::forget(const QString& path)
{
    // Saved now: a later failure of the same file is told again.
    m_told.remove(path);
    if (!m_box)
        return;
    const QList<UnsavedFile> files = m_files->all();
    if (files.isEmpty())
        m_box->close();
    else
        m_box->setInformativeText(describe(files));
}

/*
 * Asks for files, a folder or a save path through Qt's file dialog and passes the choice to a
 * callback instead of returning it. The callback gets an empty list or string when the user
 * cancels, so callers must test for that before using the answer.
 */
#include "ui/FileChooser.h"

#include "ui/dialogs/GuardedDialog.h"

#include <QFileDialog>

FileChooser::~FileChooser() = default;

void FileChooser::chooseFiles(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                              QObject* context, std::function<void(const QStringList& files)> answer)
{
    auto* dialog = new QFileDialog(parent, title, folder, filter);
    dialog->setObjectName(QStringLiteral("fileChooser"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // Tied to the context: its destruction drops the answer.
    openGuardedDialog(
        dialog, context,
        [dialog, answer = std::move(answer)](int result) {
            // The dialog may still list a selection after a cancel, so the result decides and not
            // the list.
            answer(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        },
        {});
}

void FileChooser::chooseFolder(QWidget* parent, const QString& title, const QString& folder, QObject* context,
                               std::function<void(const QString& folder)> answer)
{
    auto* dialog = new QFileDialog(parent, title, folder);
    dialog->setObjectName(QStringLiteral("folderChooser"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    openGuardedDialog(
        dialog, context,
        [dialog, answer = std::move(answer)](int result) {
            // selectedFiles returns a list even in folder mode; its first entry is the answer, and
            // the empty test keeps first() off an empty list.
            const QStringList chosen = dialog->selectedFiles();
            answer(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
        },
        {});
}

void FileChooser::saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter,
                               QObject* context, std::function<void(const QString& path)> answer)
{
    auto* dialog = new QFileDialog(parent, caption, file, filter);
    dialog->setObjectName(QStringLiteral("saveChooser"));
    // Save mode accepts a name that does not exist yet. Only the path is handed on; writing the
    // file is left to the callback.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    openGuardedDialog(
        dialog, context,
        [dialog, answer = std::move(answer)](int result) {
            const QStringList chosen = dialog->selectedFiles();
            answer(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
        },
        {});
}

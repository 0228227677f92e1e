#include "ui/FileChooser.h"

#include <QFileDialog>

FileChooser::~FileChooser() = default;

void FileChooser::chooseFiles(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                              QObject* context, std::function<void(const QStringList& files)> answer)
{
    auto* dialog = new QFileDialog(parent, title, folder, filter);
    dialog->setObjectName(QStringLiteral("fileChooser"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Tied to the context: its destruction drops the answer with the connection.
    QObject::connect(dialog, &QFileDialog::finished, context, [dialog, answer = std::move(answer)](int result) {
        answer(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

void FileChooser::chooseFolder(QWidget* parent, const QString& title, const QString& folder, QObject* context,
                               std::function<void(const QString& folder)> answer)
{
    auto* dialog = new QFileDialog(parent, title, folder);
    dialog->setObjectName(QStringLiteral("folderChooser"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, context, [dialog, answer = std::move(answer)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        answer(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
    });
    dialog->open();
}

QString FileChooser::saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, file, filter);
}

/*
 * Opens the toolkit's file and colour dialogs without blocking and passes what the user chose to a
 * callback. openFile, saveFile and color each build a dialog and hand it to askWith, which ties
 * the answer to the context's lifetime; askForFile sits between for the two file dialogs and
 * reduces their selection to one path.
 */
#include "appearance/StudioChoosers.h"

#include <QColorDialog>
#include <QFileDialog>

#include <memory>
#include <utility>

namespace Quorvale::Appearance {

StudioChoosers::~StudioChoosers() = default;

namespace {

// Opens dialog window-modal and hands its answer on once, never after context
// went; closing deletes it.
template <typename Dialog, typename Read>
void askWith(Dialog* dialog, QObject* context, Read read)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Set once the answer went or the context is going: closing the dialog
    // from the context's destruction still finishes it.
    auto ended = std::make_shared<bool>(false);
    // With context as receiver, Qt drops this connection when context is destroyed. A null context
    // falls back to the dialog itself, so the answer then depends on the dialog alone.
    QObject::connect(dialog, &QDialog::finished, context ? context : dialog,
        [dialog, ended, read = std::move(read)](int result) {
            if (!std::exchange(*ended, true))
                read(dialog, result == QDialog::Accepted);
        });
    if (context && context != dialog) {
        QObject::connect(context, &QObject::destroyed, dialog, [dialog, ended] {
            *ended = true;
            dialog->close();
        });
    }
    dialog->open();
}

void askForFile(QFileDialog* dialog, QObject* context, StudioChoosers::FileAnswer answer)
{
    askWith(dialog, context, [answer = std::move(answer)](QFileDialog* asked, bool accepted) {
        const QStringList chosen = asked->selectedFiles();
        // A cancelled dialog can still report a selected file, so accepted is checked too and the
        // caller gets an empty path.
        answer(accepted && !chosen.isEmpty() ? chosen.first() : QString());
    });
}

} // namespace

void StudioChoosers::openFile(QWidget* parent, const QString& caption, const QString& filter, QObject* context,
    FileAnswer answer)
{
    auto* dialog = new QFileDialog(parent, caption, QString(), filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    askForFile(dialog, context, std::move(answer));
}

void StudioChoosers::saveFile(QWidget* parent, const QString& caption, const QString& proposedName,
    const QString& filter, QObject* context, FileAnswer answer)
{
    // The proposed name goes in as the directory argument; QFileDialog preselects a file name
    // found there.
    auto* dialog = new QFileDialog(parent, caption, proposedName, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    askForFile(dialog, context, std::move(answer));
}

void StudioChoosers::color(QWidget* parent, const QColor& initial, const QString& title, QObject* context,
    ColorAnswer answer)
{
    auto* dialog = new QColorDialog(initial, parent);
    dialog->setWindowTitle(title);
    askWith(dialog, context, [answer = std::move(answer)](QColorDialog* asked, bool accepted) {
        answer(accepted ? asked->selectedColor() : QColor());
    });
}

} // namespace Quorvale::Appearance

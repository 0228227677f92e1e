#include "studio/StudioPrompts.h"

#include "ui/dialogs/GuardedDialog.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace Quorvale::Studio {

StudioPrompts::~StudioPrompts() = default;

namespace {

// Opens the question over parent; the answer never comes once parent is gone.
void ask(QWidget* parent, QInputDialog* dialog, StudioPrompts::Answer answered)
{
    QObject* context = parent ? static_cast<QObject*>(parent) : dialog;
    openGuardedDialog(dialog, context, [dialog, answered = std::move(answered)](int result) {
        if (result == QDialog::Accepted)
            answered(dialog->textValue());
        else
            answered(std::nullopt);
    }, {});
}

}  // namespace

void StudioPrompts::getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items, Answer answered)
{
    auto* dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setComboBoxItems(items);
    dialog->setComboBoxEditable(false);
    dialog->setTextValue(items.value(0));
    ask(parent, dialog, std::move(answered));
}

void StudioPrompts::getText(QWidget* parent, const QString& title, const QString& label, const QString& initial, Answer answered)
{
    auto* dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setTextEchoMode(QLineEdit::Normal);
    dialog->setTextValue(initial);
    ask(parent, dialog, std::move(answered));
}

QString StudioPrompts::openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString StudioPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, file, filter);
}

}  // namespace Quorvale::Studio

#include "ui/dialogs/CustomMessageBox.h"

#include <QCheckBox>

QMessageBox* makeSelectableMessageBox(QWidget* parent, const QString& title, const QString& text,
                                      QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton, QCheckBox* checkBox)
{
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("selectableMessageBox"));
    box->setWindowTitle(title);
    box->setText(text);
    box->setStandardButtons(buttons);
    box->setDefaultButton(defaultButton);
    box->setIcon(icon);
    // Selectable with the mouse only: keyboard selection would give the text
    // a blinking cursor of its own, as if it could be typed into.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    if (checkBox)
        box->setCheckBox(checkBox);
    return box;
}

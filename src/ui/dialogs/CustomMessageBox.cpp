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
    box->setIcon(icon);
    box->setStandardButtons(buttons);
    box->setDefaultButton(defaultButton);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                 | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    if (checkBox)
        box->setCheckBox(checkBox);
    return box;
}

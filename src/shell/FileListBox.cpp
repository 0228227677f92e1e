#include "shell/FileListBox.h"

#include <QLabel>
#include <QMessageBox>

QMessageBox* makeFileListBox(const QString& objectName, const QString& title, const QString& text,
                             const QString& list, QWidget* parent)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(list);
    // The list's own label is made by the box; it takes no rich text either.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return box;
}

#pragma once

#include <QMessageBox>

class QCheckBox;
class QWidget;

// A new message box, not shown, a child of parent (destroyed with it, not on
// close). Its text can be selected with mouse and keyboard and its links open.
// The caller may adjust buttons or the detailed text, then show() or exec() it.
QMessageBox* makeSelectableMessageBox(QWidget* parent, const QString& title, const QString& text,
                                      QMessageBox::Icon icon = QMessageBox::NoIcon,
                                      QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                      QCheckBox* checkBox = nullptr);

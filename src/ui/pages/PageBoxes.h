#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QInputDialog;
class QObject;
class QWidget;

// The pages' questions and notices, opened window-modal without waiting.

// Shows box and goes on at once; nothing follows its closing.
void showNotice(QMessageBox* box);
// A selectable notice with an OK button, its text shown in format.
void showNotice(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                Qt::TextFormat format = Qt::AutoText);
// Opens box and runs onAccepted once when it is answered with accept; never
// once context (what onAccepted acts on) is gone. Any other answer, or the
// window going, does nothing.
void confirmThen(QMessageBox* box, QObject* context, std::function<void()> onAccepted,
                 QMessageBox::StandardButton accept = QMessageBox::Yes);
// A selectable warning with Yes and No, No the default, as confirmThen.
void askToConfirm(QWidget* parent, const QString& title, const QString& text, QObject* context,
                  std::function<void()> onYes, Qt::TextFormat format = Qt::AutoText);
// A single-line text input, not yet open: title, label, normal echo and the
// text it starts with.
QInputDialog* makeTextInput(QWidget* parent, const QString& title, const QString& label, const QString& text = {});

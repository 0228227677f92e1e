#include "ui/instanceview/NoReturnTextEdit.h"

#include <QKeyEvent>

NoReturnTextEdit::NoReturnTextEdit(QWidget* parent) : QTextEdit(parent)
{
    // Names are plain text: pasted markup must not become rich text.
    setAcceptRichText(false);
}

bool NoReturnTextEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab inserts nothing in a name; it ends the edit, as in any item
        // view, so the keyboard never stays caught in the editor.
        if (key->key() == Qt::Key_Tab) {
            if (event->type() == QEvent::KeyPress)
                emit editingDone();
            return true;
        }
        if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            emit editingDone();
            return true;
        }
    }
    return QTextEdit::event(event);
}

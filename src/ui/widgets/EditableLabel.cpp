/*
 * Makes a frameless, transparent text editor pass for a label. The editor's events go through
 * eventFilter(), which remembers the text when focus arrives and compares it when focus leaves;
 * that comparison decides whether textChanged() is sent. The height follows the laid out text
 * through fitHeight().
 */
#include "ui/widgets/EditableLabel.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

EditableLabel::EditableLabel(QWidget* parent) : QWidget(parent), editor(new QTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    // The size hint of a text editor is far larger than a label's; ignoring it leaves the width to
    // the layout, while fitHeight() fixes the height.
    editor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setTabChangesFocus(true);
    // A pasted or dropped page of HTML would otherwise bring its markup, and
    // the images it names, into the name.
    editor->setAcceptRichText(false);
    editor->setAccessibleName(tr("Editable text"));
    QTextOption option = editor->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    editor->document()->setDefaultTextOption(option);
    setFocusProxy(editor);
    editor->installEventFilter(this);
    applyLabelPalette();
}

void EditableLabel::applyLabelPalette()
{
    QPalette transparent = palette();
    transparent.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::transparent));
    editor->setPalette(transparent);
}

void EditableLabel::centre()
{
    QTextCursor cursor(editor->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(format);
}

void EditableLabel::fitHeight()
{
    // A style sheet's border and padding sit around the viewport (none
    // without one); the text must fit inside them. The viewport is laid out
    // once shown, and showing calls this again.
    const int chrome = editor->isVisible() ? std::max(0, editor->height() - editor->viewport()->height()) : 0;
    editor->setFixedHeight(int(editor->document()->size().height()) + chrome);
}

void EditableLabel::setText(const QString& text)
{
    editor->setPlainText(text);
    centre();
    // Undo must not bring back the text shown before this one.
    editor->document()->clearUndoRedoStacks();
    fitHeight();
}

bool EditableLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                // The old text goes back before the focus leaves, so the comparison on focus out
                // finds no difference and sends nothing.
                editor->setPlainText(textBeforeEdit);
                centre();
                editor->clearFocus();
                return true;
            }
            // Swallowed, so no line break enters the text; the commit itself happens on focus out.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                editor->clearFocus();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            textBeforeEdit = editor->toPlainText();
            // Runs after the current event: a mouse click gives focus first and then places the
            // cursor, which would drop a selection made here.
            QTimer::singleShot(0, editor, [this] { editor->selectAll(); });
            break;
        case QEvent::FocusOut: {
            // Moving to the start drops the selection and scrolls a long text back to its
            // beginning.
            QTextCursor cursor = editor->textCursor();
            cursor.movePosition(QTextCursor::Start);
            editor->setTextCursor(cursor);
            editor->document()->clearUndoRedoStacks();
            const QString text = editor->toPlainText();
            if (text != textBeforeEdit) {
                fitHeight();
                emit textChanged(text);
            }
            break;
        }
        // The filter runs before the editor lays its text out anew, so the fit waits a turn. Only
        // a new width counts: fitHeight() changes the height itself and would otherwise set itself
        // off again.
        case QEvent::Resize: {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().width() != resize->oldSize().width())
                QTimer::singleShot(0, editor, [this] { fitHeight(); });
            break;
        }
        case QEvent::StyleChange:
            QTimer::singleShot(0, editor, [this] { fitHeight(); });
            break;
        case QEvent::PaletteChange:
            applyLabelPalette();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

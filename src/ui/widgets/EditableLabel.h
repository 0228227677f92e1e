#pragma once

#include <QString>
#include <QWidget>

class QTextEdit;

// Looks like a centred label and becomes editable in place when clicked or
// focused. Return or leaving commits, Escape restores the earlier text.
class EditableLabel : public QWidget {
    Q_OBJECT
public:
    explicit EditableLabel(QWidget* parent = nullptr);

    // Shows a new text without reporting it.
    void setText(const QString& text);

signals:
    // Sent on commit when the text differs from the text at the start of editing.
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLabelPalette();
    void centre();
    void fitHeight();

    QTextEdit* editor = nullptr;
    QString textBeforeEdit;
};

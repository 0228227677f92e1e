#pragma once

#include <QTextEdit>

// The inline name editor: Return and Enter end the edit instead of breaking
// the line, Tab does nothing.
class NoReturnTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit NoReturnTextEdit(QWidget* parent = nullptr);

    bool event(QEvent* event) override;

signals:
    void editingDone();
};

#pragma once

#include <QTextEdit>

// The inline name editor: Return, Enter and Tab end the edit instead of
// breaking the line or inserting a tab.
class NoReturnTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit NoReturnTextEdit(QWidget* parent = nullptr);

    bool event(QEvent* event) override;

signals:
    void editingDone();
};

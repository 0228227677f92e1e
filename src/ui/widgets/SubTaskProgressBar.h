#pragma once

#include <QWidget>

// One row of the progress dialog: status, details and progress of a sub-task.
class SubTaskProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit SubTaskProgressBar(QWidget* parent = nullptr);
    ~SubTaskProgressBar() override;

    void setRange(int min, int max);
    void setValue(int value);
    // Task texts name pack files: shown as plain text.
    void setStatus(const QString& text);
    void setDetails(const QString& text);

private:
    struct Form;
    Form* ui;
};

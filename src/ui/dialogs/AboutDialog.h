#pragma once

#include <QDialog>

// The about box: name, version, build facts, credits and licence notices.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

private:
    struct Form;
    Form* ui = nullptr;
};

#pragma once

#include <QDialog>

class QCheckBox;

// A message box whose long part scrolls, with an optional check box. Links in
// the scrolling part open in the web browser when they are http or https;
// nothing else is followed or loaded.
class ScrollMessageBox : public QDialog {
    Q_OBJECT
public:
    ScrollMessageBox(QWidget* parent, const QString& title, const QString& text, const QString& body,
                     const QString& option = {});

    bool isChecked() const;

private:
    QCheckBox* m_option = nullptr;
};

#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace Quorvale::Studio {

// The dialog every tool page is built in: titled "Quorvale / <title>", a
// heading line with the title, then rows appended top to bottom. Pages make
// it on the heap and open it with the kit's openPage.
class ToolDialog : public QDialog {
public:
    ToolDialog(QWidget* parent, const QString& title);
    ~ToolDialog() override;

    // The dialog's only layout. A list, table or text box goes in with
    // stretch 1 so that it takes the spare height.
    QVBoxLayout* layout;

    // A word-wrapped label showing the text as plain text.
    void addText(const QString& text);
    // A tall button; each click calls onClick.
    QPushButton* addButton(const QString& text, std::function<void()> onClick);
    // The last row: "DONE", which accepts the dialog and is its default button.
    QPushButton* doneButton();
};

}  // namespace Quorvale::Studio

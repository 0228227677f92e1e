#include "studio/ToolDialog.h"

#include "ui/GuiUtil.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Quorvale::Studio {

namespace {

constexpr int kButtonHeight = 38;
// The narrowest line of text a tool window keeps.
constexpr int kReadableColumns = 48;

}  // namespace

ToolDialog::ToolDialog(QWidget* parent, const QString& title) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Quorvale / ") + title);
    resize(900, 620);
    // Its wrapped texts take more lines as the window narrows.
    GuiUtil::followHeightForWidth(this);
    // Narrower, a report would show a few words a line and a list no row.
    GuiUtil::keepContentShown(this);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 20);
    // A floor under the layout's own width, so wider rows still widen it.
    layout->addStrut(kReadableColumns * fontMetrics().averageCharWidth());
    layout->setSpacing(12);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    layout->addWidget(heading);
}

ToolDialog::~ToolDialog() = default;

void ToolDialog::addText(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
}

QPushButton* ToolDialog::addButton(const QString& text, std::function<void()> onClick)
{
    auto* button = new QPushButton(text, this);
    button->setMinimumHeight(kButtonHeight);
    // Enter belongs to the page's default action, not to whichever button was added first.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    layout->addWidget(button);
    return button;
}

QPushButton* ToolDialog::doneButton()
{
    auto* button = new QPushButton(QStringLiteral("DONE"), this);
    button->setObjectName(QStringLiteral("quorvaleToolDone"));
    button->setMinimumHeight(kButtonHeight);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(button);
    return button;
}

}  // namespace Quorvale::Studio

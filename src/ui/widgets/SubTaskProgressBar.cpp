/*
 * Builds a row with status and details side by side above a progress bar, and passes updates on to
 * those widgets. The status text is also the bar's accessible name, so both are changed together.
 * Range and value go to the bar through the helpers of BarRange.h.
 */
#include "ui/widgets/SubTaskProgressBar.h"

#include "ui/widgets/BarRange.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

// Holds pointers to the row's parts without owning them; the widgets are children of the row,
// which deletes them.
struct SubTaskProgressBar::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* statusDetailsLabel = nullptr;
    QProgressBar* progressBar = nullptr;

    void setupUi(QWidget* row)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QStringLiteral("SubTaskProgressBar"));
        row->resize(312, 86);
        // The row may grow in width, but its height stays at what its contents ask for when the
        // dialog has space to spare.
        row->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        QFont font;
        font.setPointSize(8);
        const Qt::TextInteractionFlags interaction = Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                                                     | Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;

        verticalLayout = new QVBoxLayout(row);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        // Made without a parent, as the row already has its main layout; `addLayout` below hands
        // it over.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(8);

        statusLabel = new QLabel(row);
        statusLabel->setObjectName(QStringLiteral("statusLabel"));
        statusLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        statusLabel->setFont(font);
        statusLabel->setWordWrap(true);
        statusLabel->setTextInteractionFlags(interaction);
        statusLabel->setTextFormat(Qt::PlainText);
        // The stretch gives spare width to the status, which wraps, while the details keep to the
        // right at their own width.
        horizontalLayout->addWidget(statusLabel, 1);

        statusDetailsLabel = new QLabel(row);
        statusDetailsLabel->setObjectName(QStringLiteral("statusDetailsLabel"));
        statusDetailsLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        statusDetailsLabel->setFont(font);
        statusDetailsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        statusDetailsLabel->setTextInteractionFlags(interaction);
        statusDetailsLabel->setTextFormat(Qt::PlainText);
        horizontalLayout->addWidget(statusDetailsLabel);
        verticalLayout->addLayout(horizontalLayout);

        progressBar = new QProgressBar(row);
        progressBar->setObjectName(QStringLiteral("progressBar"));
        progressBar->setFont(font);
        // Shown until the first `setValue`.
        progressBar->setValue(24);
        progressBar->setTextVisible(true);
        verticalLayout->addWidget(progressBar);

        // Has to come last, since it writes to the labels and names the bar.
        retranslateUi(row);
    }

    void retranslateUi(QWidget* row)
    {
        row->setWindowTitle(SubTaskProgressBar::tr("Form"));
        statusLabel->setText(SubTaskProgressBar::tr("Sub Task Status..."));
        statusDetailsLabel->setText(SubTaskProgressBar::tr("Status Details"));
        nameBar();
    }

    // A screen reader names the bar by what it measures.
    void nameBar() { progressBar->setAccessibleName(statusLabel->text()); }
};

SubTaskProgressBar::SubTaskProgressBar(QWidget* parent) : QWidget(parent), ui(new Form)
{
    ui->setupUi(this);
}

SubTaskProgressBar::~SubTaskProgressBar()
{
    // Frees only the struct of pointers; the widgets go afterwards with the QWidget base.
    delete ui;
}

void SubTaskProgressBar::setRange(int min, int max)
{
    setBarRangeLater(ui->progressBar, min, max);
}

void SubTaskProgressBar::setValue(int value)
{
    setBarValueLater(ui->progressBar, value);
}

// Renames the bar too, or a screen reader would go on announcing the previous status.
void SubTaskProgressBar::setStatus(const QString& text)
{
    ui->statusLabel->setText(text);
    ui->nameBar();
}

void SubTaskProgressBar::setDetails(const QString& text)
{
    ui->statusDetailsLabel->setText(text);
}

#include "ui/dialogs/NetworkJobFailedDialog.h"

#include "net/Redaction.h"
#include "ui/GuiUtil.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace {

// The text laid out in lines of the given width, broken between words where
// it can and inside one (an address, a path) only where it must.
int layOut(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, height));
        height += qCeil(line.height());
    }
    layout.endLayout();
    return height;
}

// Cells that show their whole text, wrapped to their column.
class WrappingDelegate : public QStyledItemDelegate {
public:
    explicit WrappingDelegate(QTreeWidget* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const int room = margin(item);
        QTextLayout layout(item.text, item.font);
        const int width = m_view->header()->sectionSize(index.column()) - 2 * room;
        // A text past a few lines (an address with a long query) is whole in
        // the tool tip: a row that tall would push the buttons off screen.
        const int height = std::min(layOut(layout, width), maxLines * item.fontMetrics.lineSpacing());
        return { qCeil(layout.boundingRect().width()) + 2 * room, height + 2 * room };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const QPalette::ColorRole role = item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        const int room = margin(item);
        const QRect area = item.rect.adjusted(room, room, -room, -room);
        QTextLayout layout(text, item.font);
        layOut(layout, area.width());
        painter->save();
        painter->setPen(item.palette.color(role));
        painter->setClipRect(area);
        layout.draw(painter, area.topLeft());
        painter->restore();
    }

private:
    static constexpr int maxLines = 6;
    int margin(const QStyleOptionViewItem& item) const
    {
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, item.widget) + 1;
    }
    QTreeWidget* m_view;
};

}  // namespace

NetworkJobFailedDialog::NetworkJobFailedDialog(const QString& jobName, int attempts, int requests, int failed,
                                               QWidget* parent)
    : QDialog(parent)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    setObjectName(QStringLiteral("NetworkJobFailedDialog"));
    setWindowTitle(tr("Network error"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                   style()->standardIcon(QStyle::SP_MessageBoxWarning)));
    resize(450, 350);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    const auto labelPolicy = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    failLabel = new QLabel(this);
    failLabel->setObjectName(QStringLiteral("failLabel"));
    failLabel->setTextFormat(Qt::PlainText);
    failLabel->setText(tr("A network operation has failed: %1").arg(jobName));
    // A long job name wraps instead of widening the window.
    failLabel->setWordWrap(true);
    GuiUtil::followHeightForWidth(this);
    layout->addWidget(failLabel);

    requestCountLabel = new QLabel(QStringLiteral("(request count)"), this);
    requestCountLabel->setObjectName(QStringLiteral("requestCountLabel"));
    requestCountLabel->setSizePolicy(labelPolicy);
    requestCountLabel->setText(summaryText(attempts, requests, failed));
    layout->addWidget(requestCountLabel);

    detailsTable = new QTreeWidget(this);
    detailsTable->setObjectName(QStringLiteral("detailsTable"));
    detailsTable->setColumnCount(2);
    detailsTable->setAccessibleName(tr("Failed requests"));
    detailsTable->setHeaderLabels({ tr("URL"), tr("Error") });
    detailsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    detailsTable->setAlternatingRowColors(true);
    detailsTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    detailsTable->setIndentation(0);
    detailsTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    detailsTable->header()->setStretchLastSection(false);
    detailsTable->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Sized to its contents, a long reason made the window wider than the
    // screen: the reason keeps a column of its own width, and both texts are
    // in the tool tips too.
    detailsTable->header()->setSectionResizeMode(1, QHeaderView::Interactive);
    detailsTable->header()->resizeSection(1, 200);
    // Every cell shows its whole text, wrapped to its column, rows as tall
    // as they need: a cut address or reason hides the part that tells which.
    detailsTable->setItemDelegate(new WrappingDelegate(detailsTable));
    detailsTable->setUniformRowHeights(false);
    detailsTable->setWordWrap(true);
    connect(detailsTable->header(), &QHeaderView::sectionResized, detailsTable, [this] { detailsTable->doItemsLayout(); });
    layout->addWidget(detailsTable);

    userActionLabel = new QLabel(tr("What would you like to do?"), this);
    userActionLabel->setObjectName(QStringLiteral("userActionLabel"));
    userActionLabel->setSizePolicy(labelPolicy);
    layout->addWidget(userActionLabel);

    // Copy URL is laid out between Retry and Abort. Added after them, the
    // box moved itself into the Tab chain past Copy URL, where its focus
    // (handed to Retry) sent Tab round the first two buttons and never to
    // Abort: the buttons come in the order they are laid out.
    dialogButtonBox = new QDialogButtonBox(this);
    dialogButtonBox->setObjectName(QStringLiteral("dialogButtonBox"));
    dialogButtonBox->addButton(QDialogButtonBox::Retry);
    auto* copyButton = dialogButtonBox->addButton(tr("Copy URL"), QDialogButtonBox::ActionRole);
    dialogButtonBox->addButton(QDialogButtonBox::Abort);
    layout->addWidget(dialogButtonBox);

    connect(dialogButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(dialogButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(copyButton, &QPushButton::clicked, this, &NetworkJobFailedDialog::copyUrl);
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, detailsTable);
    copyShortcut->setContext(Qt::WindowShortcut);
    connect(copyShortcut, &QShortcut::activated, this, &NetworkJobFailedDialog::copyUrl);
}

QString NetworkJobFailedDialog::summaryText(int attempts, int requests, int failed)
{
    if (failed == requests)
        return tr("All %1 requests have failed after %2 attempts").arg(failed).arg(attempts);
    if (failed < requests / 2)
        return tr("Out of %1 requests, %2 have failed after %3 attempts").arg(requests).arg(failed).arg(attempts);
    return tr("Out of %1 requests, only %2 succeeded after %3 attempts")
        .arg(requests)
        .arg(requests - failed)
        .arg(attempts);
}

void NetworkJobFailedDialog::addFailure(const QUrl& url, QString error)
{
    // Shown and copied: secrets in the address stay out of both.
    auto* item = new QTreeWidgetItem(detailsTable, { Net::redactUrl(url), error });
    item->setToolTip(0, item->text(0));
    item->setToolTip(1, error);
    // The reasons' width, up to a share of the window's: the addresses keep the rest.
    int widest = 0;
    int widestUrl = 0;
    for (int row = 0; row < detailsTable->topLevelItemCount(); ++row) {
        const auto* entry = detailsTable->topLevelItem(row);
        widest = std::max(widest, detailsTable->fontMetrics().horizontalAdvance(entry->text(1)));
        widestUrl = std::max(widestUrl, detailsTable->fontMetrics().horizontalAdvance(entry->text(0)));
    }
    const int reasonWidth = std::clamp(widest + 16, 80, 240);
    detailsTable->header()->resizeSection(1, reasonWidth);
    // Wide enough for the addresses whole, up to most of the screen.
    const int margins = width() - detailsTable->viewport()->width() + 32;
    const int wanted = std::min(widestUrl + reasonWidth + margins, screen()->availableGeometry().width() * 4 / 5);
    if (wanted > width())
        resize(wanted, height());
    if (detailsTable->selectedItems().isEmpty())
        detailsTable->setCurrentItem(item);
}

void NetworkJobFailedDialog::copyUrl()
{
    const auto selected = detailsTable->selectedItems();
    if (selected.isEmpty())
        return;
    QStringList urls;
    for (const auto* item : selected)
        urls.append(item->text(0));
    QGuiApplication::clipboard()->setText(urls.join(QLatin1Char('\n')), QClipboard::Clipboard);
}

#include "WindowChecks.h"

#include "appearance/Appearance.h"
#include "content/ResourceFolderModel.h"
#include "content/worlds/WorldList.h"
#include "core/WorkerPool.h"
#include "support/DialogAnswers.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QDeadlineTimer>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QLayout>
#include <QMessageBox>
#include <QStyleOptionViewItem>
#include <QHeaderView>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTableView>
#include <QTextEdit>
#include <QThreadPool>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

namespace Gallery {

namespace windowchecks {

bool isTextBox(const QWidget* widget)
{
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget)
        || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget)
        || isTextBox(widget);
}

// A line edit inside a combo box or spin box, or an editor inside a list,
// belongs to that control.
// A window the user cannot resize: what its texts do not fit stays cut.
bool isFixedSize(const QWidget* window)
{
    return window->minimumSize() == window->maximumSize()
        || (window->layout() && window->layout()->sizeConstraint() == QLayout::SetFixedSize);
}

// A plain-text label whose text does not fit its room, wrapped or not,
// whatever size hints it gives: in a fixed-size window nothing makes room.
bool labelTextCut(const QLabel* label)
{
    QString text = label->text();
    // With a buddy, '&' marks the mnemonic and is not drawn.
    if (label->buddy())
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    if (text.isEmpty() || label->textFormat() == Qt::RichText || label->textFormat() == Qt::MarkdownText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return false;
    const QRect room = label->contentsRect();
    const QFontMetrics metrics = label->fontMetrics();
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                              int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), text);
    return needed.width() > room.width() + 1 || needed.height() > room.height() + 1;
}

// The width a closed combo box's current text needs beyond the room its
// label has, or 0: a box that shortens its text says what it draws in its
// "shownText" property.
int comboTextOverflow(const QComboBox* box)
{
    if (box->isEditable())
        return 0;
    const QVariant drawn = box->property("shownText");
    const QString text = drawn.isValid() ? drawn.toString() : box->currentText();
    if (text.isEmpty())
        return 0;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.frame = box->hasFrame();
    option.currentText = text;
    option.currentIcon = box->itemIcon(box->currentIndex());
    option.iconSize = box->iconSize();
    option.subControls = QStyle::SC_All;
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    int room = field.width();
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    const int needed = box->fontMetrics().horizontalAdvance(text);
    return needed > room + 1 ? needed - room : 0;
}

// The height the view's delegate asks for its first row: a shorter row cuts
// the item's padding and paints its selection over the next row.
int firstRowNeeds(const QAbstractItemView* view, QModelIndex* first)
{
    const QAbstractItemModel* model = view->model();
    if (!model || !view->itemDelegate())
        return 0;
    int column = 0;
    if (const auto* list = qobject_cast<const QListView*>(view)) {
        if (list->viewMode() == QListView::IconMode)
            return 0;
        column = list->modelColumn();
    }
    const QModelIndex index = model->index(0, column, view->rootIndex());
    if (!index.isValid())
        return 0;
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    // The style sheet's padding reaches the size only through the view.
    option.widget = view;
    *first = index;
    return view->itemDelegate()->sizeHint(option, index).height();
}

// What the delegates of a tree's or a table's first row ask, the tallest of
// the columns the header shows.
int tallestShownColumn(const QAbstractItemView* view, const QModelIndex& first)
{
    const QHeaderView* header = nullptr;
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        header = tree->header();
    else if (const auto* table = qobject_cast<const QTableView*>(view))
        header = table->horizontalHeader();
    if (!header)
        return 0;
    int tallest = 0;
    for (int column = 0; column < header->count(); ++column) {
        const QModelIndex index = first.sibling(first.row(), column);
        if (index.isValid() && !header->isSectionHidden(column) && header->sectionSize(column) > 0)
            tallest = qMax(tallest, view->sizeHintForIndex(index).height());
    }
    return tallest;
}

// The height the view gives a row: a table's is its header's section (its
// items are drawn inside the grid line).
int rowHeightOf(const QAbstractItemView* view, const QModelIndex& first, const QRect& row)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->rowHeight(first.row());
    return row.height();
}

bool isPartOfAnother(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)
            || qobject_cast<const QAbstractItemView*>(parent) || qobject_cast<const QLineEdit*>(parent)
            || qobject_cast<const QDockWidget*>(parent))
            return true;
        if (parent->isWindow())
            break;
    }
    return false;
}

QString describe(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        text = box->title();
    text = text.left(40).simplified();
    return QStringLiteral("%1 \"%2\" %3").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                widget->objectName(), text);
}

// The smallest size a layout gives the widget: its own minimum where set,
// else its minimum size hint, nothing where its policy ignores the hint.
QSize layoutMinimum(const QWidget* widget)
{
    const QSize hint = widget->minimumSizeHint();
    const QSize own = widget->minimumSize();
    const QSizePolicy policy = widget->sizePolicy();
    int width = own.width() > 0 ? own.width() : hint.width();
    int height = own.height() > 0 ? own.height() : hint.height();
    if (policy.horizontalPolicy() == QSizePolicy::Ignored)
        width = own.width();
    if (policy.verticalPolicy() == QSizePolicy::Ignored)
        height = own.height();
    if (widget->hasHeightForWidth())
        height = std::max(own.height(), widget->heightForWidth(widget->width()));
    return { width, height };
}

bool insideScrolledView(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            area && area->viewport() == parent)
            return true;
    }
    return false;
}

// The part of widget its parents leave showing, in its own coordinates: a
// control laid out beyond its parent's edge is cut there.
QRect shownByParents(const QWidget* widget, const QWidget* window)
{
    QRect shown = widget->rect();
    QPoint offset;
    for (const QWidget* child = widget; child != window && child->parentWidget(); child = child->parentWidget()) {
        offset += child->pos();
        shown &= child->parentWidget()->rect().translated(-offset);
    }
    return shown;
}

// The width a field needs to show what it holds: ten characters, or its
// whole text, placeholder or longest allowed input where that is shorter.
int fieldContentWidth(const QLineEdit* field)
{
    const QFontMetrics metrics = field->fontMetrics();
    const int x = metrics.horizontalAdvance(QLatin1Char('x'));
    // What the field draws around its text: its hint is 17 characters wide.
    const int frame = qMax(0, field->sizeHint().width() - 17 * x);
    const QString held = field->text().isEmpty() ? field->placeholderText() : field->displayText();
    int text = 10 * x;
    if (!held.isEmpty())
        text = qMin(text, metrics.horizontalAdvance(held) + x);
    text = qMin(text, field->maxLength() * x);
    return frame + text;
}

// The room a text box needs to be read: twenty characters on three lines.
QSize textBoxContentSize(const QAbstractScrollArea* box)
{
    const QFontMetrics metrics = box->fontMetrics();
    return { 20 * metrics.horizontalAdvance(QLatin1Char('x')), 3 * metrics.lineSpacing() };
}

// How many of a list's first rows it must show whole: three, or all it has.
// Returns the number it shows and the number it needs.
std::pair<int, int> listRowsShown(const QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return { 0, 0 };
    const QModelIndex root = view->rootIndex();
    const int needed = 3;
    const QRect room = view->viewport()->rect();
    int shown = 0;
    int counted = 0;
    // A tree shows its rows in the order of its open branches.
    const auto* tree = qobject_cast<const QTreeView*>(view);
    QModelIndex index = model->index(0, 0, root);
    for (int row = 0; index.isValid() && shown < needed && counted < 200; ++row) {
        const QRect rect = view->visualRect(index);
        index = tree ? tree->indexBelow(index) : model->index(row + 1, 0, root);
        if (rect.isEmpty())
            continue;
        ++counted;
        if (rect.top() >= room.top() && rect.bottom() <= room.bottom() && rect.intersects(room))
            ++shown;
    }
    return { shown, qMin(needed, counted) };
}

QString shownText(const QWidget* widget);

// How much of each item's text the rows in view show: a tile's whole name,
// a row's first sixteen characters (or all of it) beside what a plain item
// draws around its text. Returns a line per column (or list) that cuts more.
QStringList cutItemTexts(const QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    if (!model || model->rowCount(view->rootIndex()) == 0)
        return {};
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const auto* list = qobject_cast<const QListView*>(view);
    const bool iconMode = list && list->viewMode() == QListView::IconMode;
    const int columns = tree ? model->columnCount(view->rootIndex()) : 1;
    const QRect room = view->viewport()->rect();
    const QFontMetrics metrics = view->fontMetrics();
    const int sixteenCharacters = 16 * metrics.horizontalAdvance(QLatin1Char('x'));
    const QStyle* style = view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int smallIcon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
    QStringList cut;
    for (int column = 0; column < columns; ++column) {
        if (tree && tree->isColumnHidden(column))
            continue;
        const int rows = qMin(model->rowCount(view->rootIndex()), 20);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, tree ? column : 0, view->rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            // The part the view shows: a column beyond its right edge is cut there.
            const QRect rect = view->visualRect(index).intersected(room);
            if (text.isEmpty() || rect.isEmpty())
                continue;
            const int textWidth = metrics.horizontalAdvance(text);
            // A tile's name under its icon shows whole; a row's text at least
            // its first sixteen characters beside the margins, icon and check box.
            int needed = 2 * margin + textWidth;
            if (!iconMode) {
                if (!index.data(Qt::DecorationRole).isNull())
                    needed += (view->iconSize().isValid() ? view->iconSize().width() : smallIcon) + 2 * margin;
                if (index.data(Qt::CheckStateRole).isValid())
                    needed += indicator + 2 * margin;
                needed -= textWidth - qMin(textWidth, sixteenCharacters);
            }
            if (rect.width() + 1 < needed) {
                cut << QStringLiteral("column %1 cuts \"%2\" to %3 of the %4 px it needs")
                           .arg(column)
                           .arg(text.left(30))
                           .arg(rect.width())
                           .arg(needed);
                break;
            }
        }
    }
    return cut;
}

// A label's text or a group box's title that starts against the left edge
// of the page area it is shown in, with no room between them.
bool flushWithPageArea(const QWidget* widget, const QWidget* window)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!qobject_cast<const QGroupBox*>(widget) && !(label && !shownText(widget).isEmpty()))
        return false;
    // A centred or right-aligned text stands off the edge by itself.
    if (label && (label->alignment() & (Qt::AlignHCenter | Qt::AlignRight)))
        return false;
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        if (parent->objectName() != QLatin1String("quorvaleSettingsCanvas"))
            continue;
        return widget->mapTo(parent, QPoint(0, 0)).x() - parent->contentsRect().left() < 4;
    }
    return false;
}

QString shownText(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    return {};
}

// The colour that covers most of rect in the picture.
QColor dominantColour(const QImage& picture, const QRect& rect)
{
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            ++counts[picture.pixel(x, y) | 0xff000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

} // namespace windowchecks

using namespace windowchecks;

QSize minimumWindowSize(const QWidget* window)
{
    const QSize own = window->minimumSize();
    const QSize hint = window->minimumSizeHint();
    return { own.width() > 0 ? own.width() : qMax(hint.width(), 1), own.height() > 0 ? own.height() : qMax(hint.height(), 1) };
}

QStringList layoutProblems(QWidget* window)
{
    QStringList problems;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A box the window opened is a window of its own, checked on its own.
        if (!widget->isVisibleTo(window) || !isControl(widget) || isPartOfAnother(widget) || widget->window() != window)
            continue;
        const QSize minimum = layoutMinimum(widget);
        // One pixel of rounding at fractional scales.
        if (widget->width() + 1 < minimum.width() || widget->height() + 1 < minimum.height())
            problems << QStringLiteral("%1 is %2x%3, needs %4x%5")
                            .arg(describe(widget))
                            .arg(widget->width())
                            .arg(widget->height())
                            .arg(minimum.width())
                            .arg(minimum.height());
        // Parts inside a scrolled view show when scrolled to.
        const QRect shown = shownByParents(widget, window);
        if (!shownText(widget).isEmpty() && !insideScrolledView(widget, window)
            && (shown.width() + 1 < widget->width() || shown.height() + 1 < widget->height()))
            problems << QStringLiteral("%1 is cut to %2x%3 of %4x%5")
                            .arg(describe(widget))
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(widget->width())
                            .arg(widget->height());
        if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
            const int needed = fieldContentWidth(field);
            if (field->width() + 1 < needed)
                problems << QStringLiteral("%1 is %2 wide, its content needs %3")
                                .arg(describe(widget))
                                .arg(field->width())
                                .arg(needed);
        }
        if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            if (const int over = comboTextOverflow(combo))
                problems << QStringLiteral("%1 cuts its text \"%2\" by %3 px").arg(describe(widget), combo->currentText().left(30)).arg(over);
        }
        if (isTextBox(widget)) {
            const auto* box = static_cast<const QAbstractScrollArea*>(widget);
            const QSize needed = textBoxContentSize(box);
            const QSize room = box->viewport()->size();
            if (room.width() + 1 < needed.width() || room.height() + 1 < needed.height())
                problems << QStringLiteral("%1 shows text in %2x%3, needs %4x%5")
                                .arg(describe(widget))
                                .arg(room.width())
                                .arg(room.height())
                                .arg(needed.width())
                                .arg(needed.height());
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            const auto [rows, needed] = listRowsShown(view);
            if (rows < needed)
                problems << QStringLiteral("%1 shows %2 whole rows of the %3 it needs").arg(describe(widget)).arg(rows).arg(needed);
            for (const QString& cut : cutItemTexts(view))
                problems << describe(widget) + QStringLiteral(" ") + cut;
        }
    }
    if (isFixedSize(window)) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisibleTo(window) && label->window() == window && !isPartOfAnother(label) && labelTextCut(label))
                problems << QStringLiteral("%1 cuts its text in a window of fixed size").arg(describe(label));
        }
    }
    // A heading row held taller than it asks pushes the rows out of sight.
    for (const QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (header->isVisibleTo(window) && header->window() == window && header->orientation() == Qt::Horizontal
            && header->height() > 2 * header->sizeHint().height())
            problems << QStringLiteral("%1 is %2 tall, its headings ask %3")
                            .arg(describe(header))
                            .arg(header->height())
                            .arg(header->sizeHint().height());
    }
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(window) || view->window() != window || isPartOfAnother(view))
            continue;
        QModelIndex first;
        const int needs = firstRowNeeds(view, &first);
        if (!first.isValid())
            continue;
        const QRect row = view->visualRect(first);
        // Rows laid out closer than their items are tall overlap: each
        // selection covers part of the next row.
        if (const QModelIndex next = first.sibling(1, first.column()); next.isValid()) {
            const int pitch = view->visualRect(next).top() - row.top();
            if (pitch > 0 && pitch + 1 < row.height())
                problems << QStringLiteral("%1 rows are %2 apart, each item %3 tall").arg(describe(view)).arg(pitch).arg(row.height());
        }
        // A list's rows are its items; a tree's and a table's rows are as
        // tall as the tallest of their shown columns asks.
        const int rowNeeds = qobject_cast<const QListView*>(view) ? needs : tallestShownColumn(view, first);
        const int height = rowHeightOf(view, first, row);
        if (height > 0 && height + 1 < rowNeeds)
            problems << QStringLiteral("%1 rows are %2 tall, their items and selection %3").arg(describe(view)).arg(height).arg(rowNeeds);
    }
    // A page still fading in, or left faded out, shows an empty frame.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // Only pages of a stack: a part may be drawn faint on purpose.
        const QWidget* holder = widget->parentWidget();
        const bool page = holder && (qobject_cast<const QStackedLayout*>(holder->layout()) || qobject_cast<const QStackedWidget*>(holder));
        const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
        if (page && fade && fade->isEnabled() && fade->opacity() < 0.9 && widget->isVisibleTo(window) && widget->window() == window)
            problems << QStringLiteral("%1 is drawn at %2% opacity").arg(describe(widget)).arg(int(fade->opacity() * 100));
    }
    // The same box twice: one question or notice opened by two callers.
    if (const auto* box = qobject_cast<const QMessageBox*>(window)) {
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            const auto* twin = qobject_cast<const QMessageBox*>(other);
            if (twin && twin != box && twin->isVisible() && twin->windowTitle() == box->windowTitle() && twin->text() == box->text())
                problems << QStringLiteral("%1 is open twice").arg(describe(box));
        }
    }
    // Group boxes are no controls of their own, but their titles are text.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisibleTo(window) && widget->window() == window && flushWithPageArea(widget, window))
            problems << QStringLiteral("%1 starts against the left edge of the page area").arg(describe(widget));
    }
    return problems;
}

namespace {

// Generous: a loaded machine runs the gallery at a fraction of its speed.
constexpr int backgroundWaitMs = 60000;

// What of the background work behind the window still runs; empty when none.
QStringList runningWork(QWidget* window)
{
    QStringList running;
    if (workerPool()->activeThreadCount() > 0)
        running << QStringLiteral("the worker pool");
    if (QThreadPool::globalInstance()->activeThreadCount() > 0)
        running << QStringLiteral("Qt's global pool");
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        // Through the proxies to the model whose items come from a worker.
        const QAbstractItemModel* model = view->model();
        while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model))
            model = proxy->sourceModel();
        if (const auto* folder = qobject_cast<const ResourceFolderModel*>(model);
            folder && (folder->isUpdating() || folder->hasOutstandingParseTasks()))
            running << QStringLiteral("the folder scan behind ") + view->objectName();
        if (const auto* worlds = qobject_cast<const WorldList*>(model); worlds && worlds->isLoading())
            running << QStringLiteral("the world reads behind ") + view->objectName();
    }
    running.removeDuplicates();
    return running;
}

// Every event posted before the call has been handled: a queued call posted
// now comes after them.
bool deliverPostedEvents(int timeoutMs)
{
    bool delivered = false;
    QObject marker;
    QMetaObject::invokeMethod(&marker, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&delivered] { return delivered; }, timeoutMs);
}

}  // namespace

bool waitForBackgroundWork(QWidget* window, QString* pending)
{
    QDeadlineTimer deadline(backgroundWaitMs);
    QPointer<QWidget> guard(window);
    const auto idle = [&guard] { return !guard || runningWork(guard).isEmpty(); };
    // Answers handled may start more work (a scan's items then parsed): done
    // only when the work is still over once what it posted has been handled.
    for (;;) {
        const int left = int(qMax<qint64>(1, deadline.remainingTime()));
        if (QTest::qWaitFor(idle, left) && deliverPostedEvents(left) && idle())
            return true;
        if (deadline.hasExpired()) {
            if (pending)
                *pending = guard ? runningWork(guard).join(QStringLiteral(", ")) : QString();
            return false;
        }
    }
}

bool settleLayout(QWidget* window, QString* problem)
{
    const auto geometries = [window] {
        QList<QRect> all{ window->geometry() };
        for (const QWidget* widget : window->findChildren<QWidget*>())
            all << (widget->isVisibleTo(window) ? widget->geometry() : QRect());
        return all;
    };
    // The loop also delivers a page's background fetch, whose answer may be
    // a box of its own: it is closed, as a user would, and the window
    // settles on.
    DialogAnswers closer;
    closer.every<QDialog>([](QDialog* dialog) { dialog->reject(); });
    QString pending;
    if (!waitForBackgroundWork(window, &pending)) {
        if (problem)
            *problem = QStringLiteral("background work still runs after %1 s: %2").arg(backgroundWaitMs / 1000).arg(pending);
        return false;
    }
    // Two turns of the loop in a row that move nothing, once the window
    // system has given the window the size it asked for.
    QList<QRect> before = geometries();
    int still = 0;
    for (int turn = 0; turn < 40 && still < 2; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QWindow* handle = window->windowHandle();
        const bool taken = !handle || handle->geometry().size() == window->size();
        const QList<QRect> now = geometries();
        still = now == before && taken ? still + 1 : 0;
        before = now;
    }
    if (still < 2 && problem)
        *problem = QStringLiteral("its layout still moves after 40 turns of the event loop");
    return still >= 2;
}

QStringList contrastProblems(QWidget* window, double ratio)
{
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = window->devicePixelRatioF();
    QStringList problems;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || !isControl(widget) || isPartOfAnother(widget)
            || widget->window() != window || qobject_cast<QAbstractItemView*>(widget)
            || shownText(widget).trimmed().isEmpty())
            continue;
        // Only the part that shows: a control scrolled out of its view is
        // not drawn where it would map to.
        const QRect shown = widget->visibleRegion().boundingRect();
        if (shown.isEmpty())
            continue;
        const QRect rect(widget->mapTo(window, shown.topLeft()) * scale, shown.size() * scale);
        const QColor text = widget->palette().color(widget->foregroundRole());
        const QColor background = dominantColour(picture, rect);
        const double measured = Quorvale::Appearance::contrastRatio(text, background);
        if (measured + 0.005 < ratio)
            problems << QStringLiteral("%1: %2 on %3 is %4:1")
                            .arg(describe(widget), text.name(), background.name())
                            .arg(measured, 0, 'f', 2);
    }
    return problems;
}

} // namespace Gallery

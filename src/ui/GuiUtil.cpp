/*
 * Carries the shared helpers of the windows: file dialogs that remember their folder, uploading a
 * log, and minimum sizes that keep lists and text boxes readable. Nothing here blocks on an
 * answer: an upload travels as one shared run from uploadPaste through askPaste and
 * offerTruncation to sendPaste, each step started from the callback of the one before, until done
 * gets the outcome. The size helpers work as event filters owned by the widget they watch, found
 * again by object name so that a second call adds no second filter. RowsFloor measures one view,
 * and ContentFloor applies it to the views of a whole window. The last used folders live in one
 * map for the whole run and are lost when it ends.
 */
#include "ui/GuiUtil.h"

#include "appearance/HeightForWidth.h"
#include "appearance/ScreenFit.h"

#include "core/settings/SettingsObject.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "net/PasteUpload.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace GuiUtil {

namespace {
// Made on first use and shared by the dialogs of every key; there is no lock around it, so it
// belongs to the GUI thread.
QMap<QString, QString>& lastUsedFolders()
{
    static QMap<QString, QString> folders;
    return folders;
}

// The log service cuts what it receives after this many lines.
constexpr int kLineLimit = 25000;
// Head, tail and separator must together stay under kLineLimit: 10000 + 14900 lines and the
// separator's 25 line breaks come to 24925, which leaves 75 lines to spare. Raise one part and
// another may have to shrink.
constexpr int kKeptHead = 10000;
constexpr int kKeptTail = 14900;

// Holds one view's minimum height, and for some kinds of view its minimum width, at what its rows
// need. It is a child of the view and is fed by events of the view, its viewport and its header as
// well as by signals of the model.
class RowsFloor : public QObject {
public:
    RowsFloor(QAbstractItemView* view, int rows) : QObject(view), m_view(view), m_rows(rows) {}

    // Measures everything anew on each call and may run at any time, with no model or no rows too.
    // It writes a minimum when the result differs from the present one, so repeated passes over an
    // unchanged view settle.
    void update()
    {
        QAbstractItemModel* model = m_view->model();
        // No signal is watched for a view being given another model, so each pass compares the
        // pointers and moves the connections over.
        if (model != m_model) {
            if (m_model)
                disconnect(m_model, nullptr, this, nullptr);
            m_model = model;
            // Later, not at once: a view that deletes its model resets it
            // while it is itself half destroyed.
            if (model) {
                // These two signals share one signature and can stand in one list; modelReset and
                // layoutChanged each have another and are connected on their own.
                for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
                    connect(model, signal, this, &RowsFloor::schedule);
                connect(model, &QAbstractItemModel::modelReset, this, &RowsFloor::schedule);
                connect(model, &QAbstractItemModel::layoutChanged, this, &RowsFloor::schedule);
            }
        }
        // Styled before it is measured: measuring lays a list's rows out, and
        // a list laid out before its style sheet keeps the unstyled places.
        if (!m_view->testAttribute(Qt::WA_WState_Polished))
            m_view->ensurePolished();
        const QModelIndex root = m_view->rootIndex();
        const int count = model ? model->rowCount(root) : 0;
        int spacing = 0;
        int rows = m_rows;
        // The return for a strip leaves both its height and its width alone, as no floor has been
        // written yet at this point.
        if (const auto* list = qobject_cast<QListView*>(m_view)) {
            // A strip (a tab row) is as tall as its items make it.
            if (list->flow() == QListView::LeftToRight && !list->isWrapping())
                return;
            spacing = 2 * list->spacing();
            // A grid of tiles shows its items side by side: one row.
            if (list->flow() == QListView::LeftToRight)
                rows = 1;
        }
        // The rows as laid out where they are, else as their delegate sizes them.
        // A tree shows its rows in the order of its open branches.
        const auto* tree = qobject_cast<QTreeView*>(m_view);
        // Stays invalid for an empty view, so the loop below counts placeholder heights alone.
        QModelIndex index = count > 0 ? model->index(0, 0, root) : QModelIndex();
        int rowsHeight = 0;
        int last = 0;
        // Runs for the rows asked for, not the rows there are. With three asked for and one row of
        // 20 pixels, the missing two repeat the 20 and the sum is 60; with no rows and a font 16
        // high, each counts 24 and the sum is 72.
        for (int row = 0; row < rows; ++row) {
            int height = 0;
            if (index.isValid()) {
                // Empty for a row that is not laid out. The size hint below takes a bare row
                // number under the root, so it is asked only for top-level rows: for a child in a
                // tree the same number would name a different row.
                height = m_view->visualRect(index).height();
                if (height <= 0 && index.parent() == root)
                    height = m_view->sizeHintForRow(index.row());
                // Past the last row this gives an invalid index, and the remaining turns fall back
                // to the last height.
                index = tree ? tree->indexBelow(index) : model->index(row + 1, 0, root);
            }
            if (height <= 0)
                height = last > 0 ? last : m_view->fontMetrics().height() + 8;
            last = height;
            rowsHeight += height + spacing;
        }
        // A list with a fixed grid places its items by the grid whatever their own size, so the
        // measured sum is replaced.
        if (const auto* list = qobject_cast<QListView*>(m_view); list && list->gridSize().isValid())
            rowsHeight = rows * list->gridSize().height();
        // Frame and header; a horizontal scroll bar takes its height
        // from the rows when it shows.
        int extra = 2 * m_view->frameWidth();
        const QHeaderView* header = nullptr;
        if (const auto* tree = qobject_cast<QTreeView*>(m_view); tree && !tree->isHeaderHidden())
            header = tree->header();
        else if (const auto* table = qobject_cast<QTableView*>(m_view); table && !table->horizontalHeader()->isHidden())
            header = table->horizontalHeader();
        // The larger of the two, since a header not laid out yet may still have a height that says
        // nothing about what it will take.
        if (header)
            extra += qMax(header->height(), header->sizeHint().height());
        if (m_view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            extra += m_view->horizontalScrollBar()->sizeHint().height();
        // Raised to what the rows need; a larger floor its owner set stays.
        const int needed = extra + rowsHeight + 1;
        const int current = m_view->minimumHeight();
        // m_set tells this object's own floor from one its owner set. With 80 in place and 100
        // needed, 100 is set and remembered; if 70 is needed later, the 100 is recognised as its
        // own and lowered to 70. An owner's 150 matches neither case and stays.
        if (needed > current || (current == m_set && needed != current)) {
            m_view->setMinimumHeight(needed);
            m_set = needed;
        }
        if (header && header->orientation() == Qt::Horizontal)
            keepColumnsShown(header);
        // A list of rows is one column as wide as the list.
        if (const auto* rowsList = qobject_cast<QListView*>(m_view);
            rowsList && rowsList->viewMode() == QListView::ListMode && rowsList->flow() == QListView::TopToBottom) {
            // No header here, so the room comes from the rows' text alone; spacing already counts
            // both sides of an item.
            int width = 2 * m_view->frameWidth() + stretchedColumnRoom(nullptr, rowsList->modelColumn()) + spacing;
            if (m_view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                width += m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
            const int current = m_view->minimumWidth();
            // The same rule as for the height, with m_widthSet as the memory of the own value.
            if (width > current || (current == m_widthSet && width != current)) {
                m_view->setMinimumWidth(width);
                m_widthSet = width;
            }
        }
        // A grid of tiles holds as many side by side as a list holds rows.
        const auto* grid = qobject_cast<QListView*>(m_view);
        // Counts with m_rows, because rows was set to 1 for a grid above. Three tiles of a 120
        // pixel grid without spacing, a frame of 1 and a scroll bar of 16 give 3 * 120 + 2 + 16 =
        // 378.
        if (grid && grid->flow() == QListView::LeftToRight && grid->isWrapping()) {
            QSize tile = grid->gridSize();
            if (!tile.isValid() && count > 0)
                tile = grid->visualRect(model->index(0, 0, root)).size() + QSize(spacing, spacing);
            if (tile.isValid() && tile.width() > 0) {
                const int width = m_rows * (tile.width() + spacing) + 2 * grid->frameWidth()
                    + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
                if (width != grid->minimumWidth())
                    m_view->setMinimumWidth(width);
            }
        }
    }

    // Only listens: it returns false throughout, so the watched widgets still get their events. A
    // filter runs before the widget handles the event, which is why a pass made here is followed
    // by a scheduled one.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::Polish:
                // Seen before the style polishes the view: measured once it has.
                schedule();
                break;
            case QEvent::Show:
            case QEvent::FontChange:
            case QEvent::StyleChange:
                // The filter also sits on the viewport and the header; their events lead to the
                // scheduled pass alone.
                if (watched == m_view)
                    update();
                // Once the rows are laid out, measured as they are.
                schedule();
                break;
            case QEvent::Resize:
                // The header or the rows' room laid out anew. Later, not here:
                // measuring rows lays the view out, which resizes them again.
                if (watched != m_view)
                    schedule();
                break;
            default:
                break;
        }
        return false;
    }

private:
    // The width a column that stretches with the view (or a list of rows)
    // needs: sixteen characters of its rows' text (or all of it) beside what
    // each row draws around it.
    int stretchedColumnRoom(const QHeaderView* header, int column) const
    {
        QAbstractItemModel* model = m_view->model();
        const QModelIndex root = m_view->rootIndex();
        const QFontMetrics metrics = m_view->fontMetrics();
        const int sixteenCharacters = 16 * metrics.horizontalAdvance(QLatin1Char('x'));
        const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        int room = header ? header->minimumSectionSize() : 0;
        // At most the first 20 top-level rows are read, so a long list costs no more than a short
        // one; a longer name further down does not count.
        const int rows = model ? qMin(model->rowCount(root), 20) : 0;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, column, root);
            const int text = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
            int around = 2 * margin;
            if (!index.data(Qt::DecorationRole).isNull())
                around += m_view->iconSize().isValid() ? m_view->iconSize().width() + 2 * margin
                                                       : m_view->style()->pixelMetric(QStyle::PM_SmallIconSize) + 2 * margin;
            if (index.data(Qt::CheckStateRole).isValid())
                around += m_view->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2 * margin;
            // The cap applies to the text, not to what surrounds it. With an x of 7 pixels the cap
            // is 112; a text of 200 beside a 16 pixel icon with margins of 3 needs 6 + 22 + 112 =
            // 140.
            room = qMax(room, around + qMin(text, sixteenCharacters));
        }
        // The first column of a tree also draws the branch marks. One level is enough, as the rows
        // read above are top-level ones.
        if (const auto* tree = qobject_cast<const QTreeView*>(m_view); tree && column == 0 && tree->rootIsDecorated())
            room += tree->indentation();
        return room;
    }

    // A list whose columns stretch keeps a minimum width at which those
    // columns still show their rows' names; the other columns keep theirs.
    void keepColumnsShown(const QHeaderView* header)
    {
        // This method runs on every pass; without the flag each pass would add one more connection
        // to the same header.
        if (!m_sectionsWatched) {
            m_sectionsWatched = true;
            connect(header, &QHeaderView::sectionResized, this, &RowsFloor::schedule);
        }
        int width = 2 * m_view->frameWidth();
        if (m_view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            width += m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
        if (const auto* table = qobject_cast<const QTableView*>(m_view); table && !table->verticalHeader()->isHidden())
            width += qMax(table->verticalHeader()->width(), table->verticalHeader()->sizeHint().width());
        // The last section shown takes what is left when the header says so.
        int last = -1;
        // Goes from the right in visual order, since columns can be moved, and turns the place
        // into the logical index the loop below uses. It stays -1 when every column is hidden.
        for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                last = header->logicalIndex(visual);
        // The stretching columns share what is left equally: each gets the
        // room the most demanding of them needs.
        int stretching = 0;
        int room = 0;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            if (header->sectionResizeMode(section) == QHeaderView::Stretch || (section == last && header->stretchLastSection())) {
                ++stretching;
                room = qMax(room, stretchedColumnRoom(header, section));
            } else {
                width += header->sectionSize(section);
            }
        }
        // With a fixed column of 80 and two stretching ones that need 140 and 100, the columns
        // take 80 + 2 * 140 = 360. Adding 140 + 100 instead would be too little: equal shares of
        // 120 would cut the first one short.
        width += stretching * room;
        const bool stretches = stretching > 0;
        const int current = m_view->minimumWidth();
        // A view without a stretching column is left as it is: its columns keep their widths and
        // can be scrolled to.
        if (stretches && (width > current || (current == m_widthSet && width != current))) {
            m_view->setMinimumWidth(width);
            m_widthSet = width;
        }
    }

    // Folds a burst of events or signals into one pass, run from the event loop once the current
    // handling is over. As this object is the context of the call, a pass still waiting when the
    // view goes is dropped.
    void schedule()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the pass, not after, so that a change the pass itself sets off
                // can ask for another one.
                m_scheduled = false;
                update();
            },
            Qt::QueuedConnection);
    }

    QAbstractItemView* m_view;
    // Goes null by itself when the model is deleted, so update() never disconnects from a dead
    // model.
    QPointer<QAbstractItemModel> m_model;
    // Rows for a list, table or tree; tiles side by side for a wrapping grid.
    int m_rows;
    // Like m_widthSet, starts at a value no minimum size can have, so a size set before the first
    // pass is not taken for its own.
    int m_set = -1;
    int m_widthSet = -1;
    bool m_scheduled = false;
    bool m_sectionsWatched = false;
};

// Watches one window and needs no list of its contents: it looks through them again each time the
// window is shown or laid out, which is how views added later are found.
class ContentFloor : public QObject {
public:
    using QObject::QObject;

    static void update(QWidget* window)
    {
        // Finds children at any depth, including those of dialogs parented to this window; the
        // check on window() leaves these to their own floor. The popup list of a combo box is left
        // out because its size follows the box.
        for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
            // A list's column headings are a view too, of one row.
            if (area->window() != window || insideComboBox(area) || qobject_cast<QHeaderView*>(area))
                continue;
            if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
                // Repeated for each view on every pass; a view that has its RowsFloor returns at
                // once.
                keepRowsShown(view);
            } else if (qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area)) {
                const QFontMetrics metrics = area->fontMetrics();
                const int frame = 2 * area->frameWidth() + 8;
                // Raises and never lowers. With an x of 7 pixels, a line spacing of 17 and a frame
                // of 1, the box gets at least 20 * 7 + 10 = 150 by 3 * 17 + 10 = 61.
                area->setMinimumSize(qMax(area->minimumWidth(), 20 * metrics.horizontalAdvance(QLatin1Char('x')) + frame),
                                     qMax(area->minimumHeight(), 3 * metrics.lineSpacing() + frame));
            }
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because keepContentShown installs this filter on a widget only. New
        // minimum sizes cause another LayoutRequest, and the pass for that one finds them in place
        // and changes nothing.
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
            update(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static bool insideComboBox(const QWidget* widget)
    {
        for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (qobject_cast<const QComboBox*>(parent))
                return true;
        }
        return false;
    }
};

// Fills the line that names the service up to the 60 characters of the dashes. Its fixed words
// take 49, so a name of 7 gets 4 dashes; one longer than 11 gets none and the line sticks out.
QString truncationSeparator(const QString& serviceName)
{
    const QString dashes(60, QLatin1Char('-'));
    QString omitted = QStringLiteral("----- Middle portion omitted to fit ") + serviceName + QStringLiteral(" size limits ");
    if (omitted.size() < 60)
        omitted += QString(60 - omitted.size(), QLatin1Char('-'));
    const QString gap(10, QLatin1Char('\n'));
    return gap + dashes + '\n' + QStringLiteral("----------------------- Log truncated ----------------------") + '\n'
           + dashes + '\n' + omitted + '\n' + dashes + '\n' + gap;
}

// Takes one piece more than kKeptTail from the end: a text that ends in a line break splits into a
// last empty piece, which would otherwise use up one of the kept lines.
QString keepHeadAndTail(const QString& text, const QString& serviceName)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() <= kLineLimit)
        return text;
    return lines.first(kKeptHead).join(QLatin1Char('\n')) + truncationSeparator(serviceName)
           + lines.last(kKeptTail + 1).join(QLatin1Char('\n'));
}

// The reply is shown as a link: only a well-formed web address is one.
bool isWebLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// A box that stays open beside the caller and goes when closed.
void showLater(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox* box = makeSelectableMessageBox(parent, title, text, QMessageBox::Critical, QMessageBox::Ok);
    // The text may come from a server's reply, so markup in it must show as plain characters.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    // Seen by the one seam too, though nothing waits on it.
    notifyDialogOpened(box);
}

// Carries a window's state (maximised, full screen) over to each native
// window Qt makes for it anew: the new one starts in no state at all while the
// widget still believes it is maximised, so the window manager shows it
// unmaximised and asking to maximise it again would change nothing.
class StateKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            QWindow* handle = window->windowHandle();
            // There is no handle until the native window exists. The comparison leaves a window
            // alone whose state already agrees.
            if (handle && handle->windowStates() != window->windowState())
                handle->setWindowStates(window->windowState());
        }
        return false;
    }
};

}  // namespace

void addSidebarPlaceIfExists(QSet<QString>& places, QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (QFileInfo::exists(path))
        places.insert(path);
}

// Both openFiles and openFile come through here; single decides how many files can be picked. The
// result arrives in the callback, after this function has returned.
void runOpenFileDialog(QString key, QString caption, QString filter, QString defaultDir, QWidget* parent, bool single,
                       std::function<void(const QStringList& files)> chosen)
{
    auto* dialog = new QFileDialog(parent, caption);

    // A set, because two standard locations can lead to the same folder, which should be listed
    // once. Its order is not fixed, so neither is that of the sidebar entries.
    QSet<QString> places;
    addSidebarPlaceIfExists(places, QStandardPaths::DesktopLocation);
    addSidebarPlaceIfExists(places, QStandardPaths::DocumentsLocation);
    addSidebarPlaceIfExists(places, QStandardPaths::DownloadLocation);
    addSidebarPlaceIfExists(places, QStandardPaths::HomeLocation);
    QList<QUrl> sidebar;
    for (const QString& place : places)
        sidebar << QUrl::fromLocalFile(place);
    sidebar << QUrl::fromLocalFile(defaultDir);

    dialog->setFileMode(single ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(filter);

    auto& folders = lastUsedFolders();
    const QString start = folders.contains(key) ? folders.value(key) : defaultDir;
    // A remembered folder may have been removed since; then the dialog keeps its own starting
    // place.
    if (!start.isEmpty() && QFileInfo(start).isDir())
        dialog->setDirectory(QFileInfo(start).absoluteFilePath());

    dialog->setSidebarUrls(sidebar);
    // Without a parent the dialog itself is the context, so there is still an object to tie the
    // callback to.
    openGuardedDialog(
        dialog, parent ? static_cast<QObject*>(parent) : dialog,
        [dialog, key, chosen = std::move(chosen)](int result) {
            // Stored before chosen runs, so a dialog with the same key opened from within chosen
            // already starts here.
            lastUsedFolders().insert(key, dialog->directory().absolutePath());
            chosen(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        },
        {});
}

void openFiles(QString key, QString caption, QString filter, QString defaultDir, QWidget* parent,
               std::function<void(const QStringList& files)> chosen)
{
    runOpenFileDialog(key, caption, filter, defaultDir, parent, false, std::move(chosen));
}

void openFile(QString key, QString caption, QString filter, QString defaultDir, QWidget* parent,
              std::function<void(const QString& file)> chosen)
{
    // Cancelling gives an empty list, which becomes an empty name; first() must not be called on
    // it.
    runOpenFileDialog(key, caption, filter, defaultDir, parent, true, [chosen = std::move(chosen)](const QStringList& files) {
        chosen(files.isEmpty() ? QString() : files.first());
    });
}

// Takes the text by value: the masking works in place and must not reach the caller's copy.
void setClipboardText(QString text)
{
    anonymizeLog(text);
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

namespace {

// One upload on its way through its questions and its job.
struct PasteUploadRun {
    QString name;
    QString text;
    // Reads as null once the widget is gone, so a late message box is never given a dangling
    // parent.
    QPointer<QWidget> parent;
    // Whose end drops the rest: the parent, or the application.
    QObject* context = nullptr;
    PasteServices services;
    PasteUpload::Type type{ PasteUpload::Mclogs };
    // Address of the service; uploadPaste fills in the type's default when the settings leave it
    // empty.
    QString base;
    std::function<void(PasteResult)> done;
};

// Opens a question box over the run's parent; answer gets the button.
void askPaste(const std::shared_ptr<PasteUploadRun>& run, const QString& title, const QString& text,
              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
              std::function<void(int)> answer)
{
    QMessageBox* box = makeSelectableMessageBox(run->parent, title, text, QMessageBox::Warning, buttons, defaultButton);
    // The question contains the log's name, which must not be read as markup.
    box->setTextFormat(Qt::PlainText);
    openGuardedDialog(box, run->context, std::move(answer), [run] { run->done(std::optional<QString>()); });
}

// Splits a failure in two: the failed signal shows the reason, while the ended signal of the
// progress window reports to done. Both are tied to the run's context and fall silent when it is
// destroyed.
void sendPaste(const std::shared_ptr<PasteUploadRun>& run, const QString& upload)
{
    NetJob::Ptr job(new NetJob(QStringLiteral("Log Upload"), run->services.net->network()));
    // The request masks the text itself before it builds the body.
    auto [request, link] = run->type.make(upload, run->base);
    job->addNetAction(request);
    QObject::connect(job.get(), &Task::failed, run->context, [run](const QString& reason) {
        showLater(run->parent, QObject::tr("Failed to upload logs!"), reason);
    });
    auto* dialog = new ProgressDialog(run->parent);
    dialog->setDownloadCenter(run->services.downloadCenter);
    // The job and its reply live as long as the window that follows them.
    QObject::connect(dialog, &ProgressDialog::ended, run->context, [run, job, link](bool succeeded) {
        if (!succeeded) {
            run->done(std::optional<QString>());
            return;
        }
        // Read only now, since the request fills it in while the job runs.
        const QString reply = *link;
        if (!isWebLink(reply)) {
            showLater(run->parent, QObject::tr("Failed to upload logs!"), QStringLiteral("The upload link is empty"));
            run->done(std::unexpected(QStringLiteral("The upload link is empty")));
            return;
        }
        setClipboardText(reply);
        QMessageBox* box = makeSelectableMessageBox(
            run->parent, QObject::tr("Upload finished"),
            QObject::tr("The <a href=\"%1\">link to the uploaded log</a> has been placed in your clipboard.")
                .arg(reply.toHtmlEscaped()),
            QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton);
        // This box needs rich text for its link, which is why the reply is escaped above: a quote
        // in it would otherwise end the href early.
        box->setTextFormat(Qt::RichText);
        openNotice(box);
        run->done(std::optional<QString>(reply));
    });
    // Comes last, so that the connections are in place before the job can fail or end.
    dialog->runTask(job.get());
}

// The line-limited service may keep the log's head and tail instead.
void offerTruncation(const std::shared_ptr<PasteUploadRun>& run)
{
    // Counts line breaks, so 25000 lines that each end in one are sent without a question. From
    // 25001 breaks on, keepHeadAndTail is sure to find more pieces than its limit and to cut.
    const qsizetype lineBreaks = run->text.count(QLatin1Char('\n'));
    if (run->type.kind() != PasteUpload::Mclogs || lineBreaks <= kLineLimit) {
        sendPaste(run, run->text);
        return;
    }
    const QString service = PasteUpload::typeInfos()[PasteUpload::Mclogs].name;
    // The pieces are joined before the numbers go in, because %2 stands in two of them and one
    // arg() call fills both places.
    const QString question =
        (QObject::tr("The log has %1 lines, exceeding ") + service
         + QObject::tr("' limit of %2.\nThe launcher can keep the first %3 and last %4 lines, trimming the middle.\n\nIf you choose 'No', ")
         + service
         + QObject::tr(" will only keep the first %2 lines, cutting off potentially useful info like crashes at the end.\n\nProceed with truncation?"))
            .arg(lineBreaks)
            .arg(kLineLimit)
            .arg(kKeptHead)
            .arg(kKeptTail);
    askPaste(run, QObject::tr("Confirm Truncation"), question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
             QMessageBox::No, [run, service](int answer) {
                 if (answer == QMessageBox::Cancel) {
                     run->done(std::optional<QString>());
                     return;
                 }
                 // No still uploads, with the full text; Cancel alone ends the run here.
                 sendPaste(run, answer == QMessageBox::Yes ? keepHeadAndTail(run->text, service) : run->text);
             });
}

}  // namespace

void uploadPaste(const QString& name, const QString& text, QWidget* parent, const PasteServices& services,
                 std::function<void(PasteResult)> done)
{
    // This check and the one on the address call done before uploadPaste returns, so a caller must
    // be ready for the answer by the time it calls.
    if (!services.net) {
        done(std::unexpected(QStringLiteral("No network to upload through")));
        return;
    }
    auto run = std::make_shared<PasteUploadRun>();
    run->name = name;
    run->text = text;
    run->parent = parent;
    run->context = parent ? static_cast<QObject*>(parent) : QCoreApplication::instance();
    run->services = services;
    run->done = std::move(done);

    // Used when there are no settings; the base then stays empty and gets its default below.
    int kind = PasteUpload::Mclogs;
    if (SettingsObject* settings = services.settings) {
        kind = settings->get(QStringLiteral("PastebinType")).toInt();
        run->base = settings->get(QStringLiteral("PastebinCustomAPIBase")).toString();
    }
    run->type = PasteUpload::Type(kind);
    // Must follow the choice of the type, as each type has its own default address.
    if (run->base.isEmpty())
        run->base = run->type.defaultBase();

    const QUrl baseUrl(run->base, QUrl::TolerantMode);
    if (!baseUrl.isValid()) {
        run->done(std::unexpected(QStringLiteral("baseURL is not valid")));
        return;
    }
    // Both values go into one arg() call: a log name that itself contains %2 is then not replaced
    // by the host.
    askPaste(run, QObject::tr("Confirm Upload"),
             QObject::tr("You are about to upload \"%1\" to %2.\n"
                         "You should double-check for personal information.\n\n"
                         "Are you sure?")
                 .arg(name, baseUrl.host()),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No, [run](int answer) {
                 if (answer == QMessageBox::Yes)
                     offerTruncation(run);
                 else
                     run->done(std::optional<QString>());
             });
}

QSize sizeOnScreen(QSize wanted, QSize minimum, QSize frameExtra, QSize available)
{
    return Quorvale::Appearance::sizeOnScreen(wanted, minimum, frameExtra, available);
}

void keepOnScreen(QWidget* window)
{
    Quorvale::Appearance::keepOnScreen(window);
}

void pinToCurrentPlace(QWidget* window)
{
    // A hidden window has no current place to keep, so the call does nothing before the window is
    // shown.
    if (!window || !window->isWindow() || !window->isVisible())
        return;
    static const QString name = QStringLiteral("stateKeeper");
    if (!window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) {
        auto* keeper = new StateKeeper(window);
        keeper->setObjectName(name);
        window->installEventFilter(keeper);
    }
    // Moving the window to where it already is changes nothing on screen but sets WA_Moved, which
    // marks the place as chosen rather than left to the window manager.
    if (!window->testAttribute(Qt::WA_Moved))
        window->move(window->pos());
}

void followHeightForWidth(QWidget* window)
{
    Quorvale::Appearance::followHeightForWidth(window);
}

// The first call decides: a later one for the same view returns early, even with another number of
// rows.
void keepRowsShown(QAbstractItemView* view, int rows)
{
    static const QString name = QStringLiteral("rowsFloor");
    if (!view || view->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* floor = new RowsFloor(view, rows);
    floor->setObjectName(name);
    view->installEventFilter(floor);
    // The viewport and the header report the resizes that RowsFloor reacts to; it ignores those of
    // the view itself.
    view->viewport()->installEventFilter(floor);
    if (auto* tree = qobject_cast<QTreeView*>(view))
        tree->header()->installEventFilter(floor);
    else if (auto* table = qobject_cast<QTableView*>(view))
        table->horizontalHeader()->installEventFilter(floor);
    // Measured at once, so a view already on screen need not wait for its next event.
    floor->update();
}

// Measures nothing yet: the first pass comes with the window's next Show or LayoutRequest.
void keepContentShown(QWidget* window)
{
    static const QString name = QStringLiteral("contentFloor");
    if (!window || window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* floor = new ContentFloor(window);
    floor->setObjectName(name);
    window->installEventFilter(floor);
}

void insetPage(QWidget* page)
{
    const QStyle* style = page->style();
    // A form that keeps its right margin keeps the room for a scroll bar there.
    const bool ownRight = page->layout() && page->layout()->contentsMargins().right() > 0;
    // These margins lie outside those of the layout and add to them, so a right margin the layout
    // already has would otherwise count twice.
    page->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, page),
                             style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, page),
                             ownRight ? 0 : style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, page),
                             style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, page));
}

QScrollArea* scrollingArea(QWidget* content, QWidget* parent)
{
    return Quorvale::Appearance::scrollingArea(content, parent);
}

}  // namespace GuiUtil

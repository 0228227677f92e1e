// Scrolls 5,000 search results (48 px icons, check boxes, two-line
// descriptions) one page per frame through ProjectItemDelegate, beside the same
// list painted by a plain QStyledItemDelegate, in an 800x600 offscreen list.
// Prints the median milliseconds per frame of both and their ratio.
// Usage: ProjectDelegateBench [rows] [rounds]

#include "BenchVerdict.h"

#include "appearance/Appearance.h"
#include "ui/widgets/ProjectItemDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Paints the same rows through two delegates in two list views and compares the median time of a
// frame. Each view is paired with a collector of frame times; both are shown first, then stepped
// in turn, page by page, until the card list reaches its end. The first pass is thrown away, so
// the medians come from warm caches. The exit code depends on the card list's own median and on
// its ratio to the plain one.
double median(std::vector<double> values)
{
    // Without this an empty list would be indexed at 0, past its end.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Called once per model with the same arguments, so both views show equal rows. The model takes
// ownership of the items appended to it.
void fill(QStandardItemModel& model, int rows, const QIcon& icon)
{
    for (int row = 0; row < rows; ++row) {
        auto* item = new QStandardItem;
        item->setData(QStringLiteral("Project %1").arg(row), Qt::DisplayRole);
        item->setData(QStringLiteral("Project %1").arg(row), Qt::UserRole + 1);
        item->setData(QStringLiteral("A project that does something useful for the game, row %1, with a description "
                                     "long enough to need two lines and an elided tail at the end of them.")
                          .arg(row),
                      Qt::UserRole + 2);
        // Rows 0, 3, 6 and so on set this flag, and every fourth row is checked, so rows 0, 12, 24
        // have both and a page mixes the painted states.
        item->setData(row % 3 == 0, Qt::UserRole + 3);
        item->setData(icon, Qt::DecorationRole);
        item->setCheckable(true);
        item->setCheckState(row % 4 == 0 ? Qt::Checked : Qt::Unchecked);
        // QStyledItemDelegate returns this hint as the row size: 5,000 rows of 64 px make 320,000
        // px, over 500 pages of a 600 px view.
        item->setSizeHint(QSize(0, 64));
        model.appendRow(item);
    }
}

// A view, which it does not own, with the times of its frames. show() has to run before frame(),
// since the scroll range and page step depend on the view's size.
struct Scrolled {
    QListView* view;
    std::vector<double> frameMs;

    void show()
    {
        view->resize(800, 600);
        view->setIconSize(QSize(48, 48));
        view->show();
        QElapsedTimer exposing;
        exposing.start();
        // The window handle may not exist right after show(), so it is tested first. The wait
        // gives up after five seconds and the run goes on regardless.
        while ((!view->windowHandle() || !view->windowHandle()->isExposed()) && exposing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Also true when every row fits, because the scroll range is then empty.
    bool atEnd() const { return view->verticalScrollBar()->value() >= view->verticalScrollBar()->maximum(); }
    void frame()
    {
        QScrollBar* bar = view->verticalScrollBar();
        QElapsedTimer timer;
        timer.start();
        // At the end the view wraps to the top, so every call has a frame to paint. Scrolling past
        // the maximum is clamped by the bar, which makes the last step of a pass shorter.
        bar->setValue(atEnd() ? 0 : bar->value() + bar->pageStep());
        // Paints synchronously, so the frame's painting falls inside the timer.
        view->viewport()->repaint();
        frameMs.push_back(timer.nsecsElapsed() / 1e6);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // A platform chosen in the environment wins. This has to happen before QApplication is
    // constructed, which reads the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 5000;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 3;
    QApplication::setPalette(Quorvale::Appearance::palette());

    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // icon is made from it.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor("#2ec4b6"));
        painter.drawEllipse(4, 4, 40, 40);
    }
    const QIcon icon(pixmap);

    // Declared before the views, so the models are still alive when the views are destroyed.
    QStandardItemModel cardsModel, plainModel;
    fill(cardsModel, rows, icon);
    fill(plainModel, rows, icon);
    QListView cards, plain;
    cards.setModel(&cardsModel);
    plain.setModel(&plainModel);
    // A view does not take ownership of its delegate; the parent passed here deletes it.
    cards.setItemDelegate(new ProjectItemDelegate(&cards));
    plain.setItemDelegate(new QStyledItemDelegate(&plain));
    for (QListView* view : { &cards, &plain })
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    Scrolled cardView{ &cards, {} };
    Scrolled plainView{ &plain, {} };
    cardView.show();
    plainView.show();
    // One unmeasured pass fills the glyph and style caches; frames alternate so
    // load on the machine falls on both alike.
    for (int round = 0; round <= rounds; ++round) {
        // Pass 0 is the warm-up. Its times are dropped here, leaving passes 1 to 3 with the
        // default of three rounds.
        if (round == 1) {
            cardView.frameMs.clear();
            plainView.frameMs.clear();
        }
        cards.verticalScrollBar()->setValue(0);
        plain.verticalScrollBar()->setValue(0);
        // Testing after the frames gives each pass at least one, even for a list too short to
        // scroll. Only the card view ends the pass; a plain list that finishes sooner wraps round,
        // so both collect the same number of frames.
        do {
            cardView.frame();
            plainView.frame();
        } while (!cardView.atEnd());
    }
    const double cardMs = median(cardView.frameMs);
    const double plainMs = median(plainView.frameMs);
    // Guards the division when the plain median is zero.
    const double ratio = plainMs > 0 ? cardMs / plainMs : 0;
    std::printf("ProjectItemDelegate: %d rows, %zu frames, median %.3f ms per frame\n", rows, cardView.frameMs.size(),
                cardMs);
    std::printf("QStyledItemDelegate: median %.3f ms per frame; ratio %.2f\n", plainMs, ratio);
    bool met = benchVerdict(cardMs < 8.0, "median %.3f ms per frame (target under 8 ms)", cardMs);
    met &= benchVerdict(ratio <= 3.0, "ratio to a plain delegate %.2f (target at most 3)", ratio);
    return met ? 0 : 2;
}

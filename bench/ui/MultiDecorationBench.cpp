// Scrolls 5,000 rows, each with three 16x16 status icons drawn by the
// multi-decoration delegate, one page per frame through a list view, beside a
// plain QListView over a QStandardItemModel of the same rows (text and one
// icon), in an 800x600 offscreen window with the dark palette. Prints the
// median milliseconds per frame of both, their ratio and the model data()
// calls per frame, which must follow the rows on screen, not the list's size.
// Usage: MultiDecorationBench [rows] [rounds]

#include "BenchVerdict.h"
#include "EventCount.h"

#include "ui/widgets/MultiDecorationItemDelegate.h"
#include "appearance/Appearance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Icon = MultiDecorationItemDelegate::Icon;

// Counts the data() calls a view makes to its model.
class CountingModel : public QStandardItemModel {
public:
    QVariant data(const QModelIndex& index, int role) const override
    {
        ++calls;
        return QStandardItemModel::data(index, role);
    }
    mutable qint64 calls = 0;
};

QIcon dot(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

struct Run {
    std::vector<double> frameMs;
    qint64 calls = 0;
    int frames = 0;
};

// Shows the view, then scrolls it from the top one page per frame to the end,
// letting the window paint (at once if it did not); the model's data() calls
// are counted per frame.
Run scrollThrough(QListView* view, const CountingModel& model)
{
    view->resize(800, 600);
    view->show();
    QCoreApplication::processEvents();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    view->viewport()->repaint();

    const EventCount painted(view->viewport(), QEvent::Paint);
    Run run;
    const qint64 before = model.calls;
    QElapsedTimer timer;
    while (bar->value() < bar->maximum()) {
        timer.start();
        const int paintsBefore = painted.count();
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
        if (painted.count() == paintsBefore)
            view->viewport()->repaint();
        run.frameMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    run.frames = int(run.frameMs.size());
    run.calls = model.calls - before;
    view->hide();
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 5000;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 3;
    QApplication::setPalette(Quorvale::Appearance::palette());

    const QList<Icon> status{ { dot(Qt::green), QSize(16, 16) },
                              { dot(Qt::yellow), QSize(16, 16) },
                              { dot(Qt::red), QSize(16, 16) } };
    const QIcon single = dot(Qt::green);
    CountingModel decorated;
    CountingModel plain;
    for (int row = 0; row < rows; ++row) {
        const QString text = QStringLiteral("example-mod-%1.jar").arg(row);
        auto* item = new QStandardItem(text);
        item->setData(QVariant::fromValue(status), Qt::DecorationRole);
        decorated.appendRow(item);
        plain.appendRow(new QStandardItem(single, text));
    }

    MultiDecorationItemDelegate delegate;
    QListView ours;
    ours.setModel(&decorated);
    ours.setItemDelegate(&delegate);
    ours.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QListView reference;
    reference.setModel(&plain);
    reference.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    std::vector<double> oursMs;
    std::vector<double> theirsMs;
    qint64 ourCalls = 0, theirCalls = 0;
    int ourFrames = 0, theirFrames = 0;
    for (int round = 0; round < rounds; ++round) {
        const Run plainRun = scrollThrough(&reference, plain);
        theirsMs.insert(theirsMs.end(), plainRun.frameMs.begin(), plainRun.frameMs.end());
        theirCalls += plainRun.calls;
        theirFrames += plainRun.frames;
        const Run ourRun = scrollThrough(&ours, decorated);
        oursMs.insert(oursMs.end(), ourRun.frameMs.begin(), ourRun.frameMs.end());
        ourCalls += ourRun.calls;
        ourFrames += ourRun.frames;
    }
    if (ourFrames == 0 || theirFrames == 0) {
        std::fprintf(stderr, "nothing was scrolled\n");
        return 1;
    }

    const double ourMedian = median(oursMs);
    const double theirMedian = median(theirsMs);
    const double ratio = theirMedian > 0 ? ourMedian / theirMedian : 0;
    const double callsPerFrame = double(ourCalls) / ourFrames;
    const int visibleRows = ours.viewport()->height() / qMax(1, ours.sizeHintForRow(0)) + 1;
    std::printf("%d rows, %d frames per round (%d of the plain list), about %d rows on screen\n", rows,
                ourFrames / rounds, theirFrames / rounds, visibleRows);
    std::printf("multi-decoration list: %.3f ms per frame, %.0f data() calls per frame\n", ourMedian, callsPerFrame);
    std::printf("plain QListView:       %.3f ms per frame, %.0f data() calls per frame\n", theirMedian,
                double(theirCalls) / theirFrames);

    bool met = true;
    met &= benchVerdict(ourMedian < 8.0, "median frame %.3f ms (target: under 8 ms)", ourMedian);
    met &= benchVerdict(ratio <= 3.0, "ratio to the plain list %.2f (target: at most 3)", ratio);
    // Bounded by what is on screen: at most 100 calls per visible row, far below one per list row.
    met &= benchVerdict(callsPerFrame <= 100.0 * visibleRows && callsPerFrame < rows,
                        "%.0f data() calls per frame for about %d visible rows (target: follows the visible rows)",
                        callsPerFrame, visibleRows);
    return met ? 0 : 2;
}

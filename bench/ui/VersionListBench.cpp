// Scrolls 5,000 versions one page per frame through the version chooser's view
// and model, beside a plain QListView over a QStandardItemModel of the same
// rows, in an 800x600 offscreen window with the dark palette. Prints the median
// milliseconds per frame of both, their ratio and the model data() calls per
// frame, which must follow the rows on screen, not the size of the list.
// Usage: VersionListBench [rows] [rounds]

#include "BenchVerdict.h"
#include "EventCount.h"

#include "meta/BaseVersionList.h"
#include "meta/MetaVersionList.h"
#include "appearance/Appearance.h"
#include "ui/models/VersionProxyModel.h"
#include "ui/widgets/VersionListView.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

class BenchVersion : public BaseVersion {
public:
    BenchVersion(QString name, int row) : m_name(std::move(name)), m_row(row) {}
    QString descriptor() const override { return m_name; }
    QString name() const override { return m_name; }
    QString typeString() const override { return m_row % 5 == 0 ? QStringLiteral("snapshot") : QStringLiteral("release"); }
    bool operator<(const BaseVersion& other) const override { return m_row < static_cast<const BenchVersion&>(other).m_row; }
    bool operator>(const BaseVersion& other) const override { return m_row > static_cast<const BenchVersion&>(other).m_row; }
    int row() const { return m_row; }

private:
    QString m_name;
    int m_row;
};

// A loaded list shaped like the metadata lists: version, time, type, sort key,
// every 50th row recommended and every 7th latest.
class BenchVersionList : public BaseVersionList {
public:
    explicit BenchVersionList(int rows)
    {
        for (int row = 0; row < rows; ++row)
            m_versions.append(std::make_shared<BenchVersion>(QStringLiteral("1.%1.%2").arg(row / 10).arg(row % 10), row));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        ++calls;
        const int row = index.row();
        switch (role) {
            case RecommendedRole:
                return row % 50 == 0;
            case LatestRole:
                return row % 7 == 0;
            case Meta::VersionList::SortRole:
                return qint64(row);
            case Meta::VersionList::TimeRole:
                return QDateTime(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC).addDays(row);
            default:
                return BaseVersionList::data(index, role);
        }
    }
    Task::Ptr getLoadTask(bool) override { return {}; }
    bool isLoaded() override { return true; }
    BaseVersion::Ptr at(int row) const override { return m_versions.value(row); }
    int count() const override { return int(m_versions.size()); }
    QList<int> providesRoles() const override
    {
        return { VersionPointerRole, VersionRole,  VersionIdRole, TypeRole, RecommendedRole,
                 LatestRole,         Meta::VersionList::SortRole, Meta::VersionList::TimeRole };
    }
    void sortVersions() override {}
    void updateListData(QList<BaseVersion::Ptr>) override {}

    mutable qint64 calls = 0;

private:
    QList<BaseVersion::Ptr> m_versions;
};

// Counts the data() calls a view makes to its model.
template <class Model>
class Counting : public Model {
public:
    QVariant data(const QModelIndex& index, int role) const override
    {
        ++calls;
        return Model::data(index, role);
    }
    mutable qint64 calls = 0;
};

// "star" and "bug" as a small icon theme, so the decorations are real pixmaps.
bool installIconTheme(const QString& folder)
{
    if (!QDir().mkpath(folder + "/bench/16x16"))
        return false;
    QFile index(folder + "/bench/index.theme");
    if (!index.open(QIODevice::WriteOnly))
        return false;
    index.write("[Icon Theme]\nName=bench\nDirectories=16x16\n\n[16x16]\nSize=16\nType=Fixed\n");
    index.close();
    for (const auto& [name, colour] : { std::pair{ "star", Qt::yellow }, std::pair{ "bug", Qt::green } }) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(colour));
        painter.drawEllipse(2, 2, 12, 12);
        painter.end();
        if (!image.save(folder + "/bench/16x16/" + name + ".png"))
            return false;
    }
    QIcon::setThemeSearchPaths({ folder });
    QIcon::setThemeName("bench");
    return !QIcon::fromTheme("star").isNull();
}

struct Run {
    std::vector<double> frameMs;
    qint64 calls = 0;
    int frames = 0;
};

// One view with its model's call counter, scrolled one page per frame.
struct Scrolled {
    QAbstractItemView* view;
    const qint64& calls;
    Run run;
    std::optional<EventCount> painted{};  // of the viewport, once shown

    void show()
    {
        painted.emplace(view->viewport(), QEvent::Paint);
        view->resize(800, 600);
        view->show();
        QElapsedTimer exposing;
        exposing.start();
        while ((!view->windowHandle() || !view->windowHandle()->isExposed()) && exposing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        view->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    }
    bool atEnd() const { return view->verticalScrollBar()->value() >= view->verticalScrollBar()->maximum(); }
    // Scrolls one page (back to the top after the last) and lets the window
    // paint, as the event loop would; paints at once if it did not.
    void frame()
    {
        QScrollBar* bar = view->verticalScrollBar();
        const qint64 before = calls;
        const int paintsBefore = painted->count();
        QElapsedTimer timer;
        timer.start();
        bar->setValue(atEnd() ? 0 : bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
        if (painted->count() == paintsBefore)
            view->viewport()->repaint();
        run.frameMs.push_back(timer.nsecsElapsed() / 1e6);
        run.calls += calls - before;
        ++run.frames;
    }
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 5000;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 3;

    QApplication::setPalette(Quorvale::Appearance::palette());
    QTemporaryDir themes;
    if (!themes.isValid() || !installIconTheme(themes.path())) {
        std::fprintf(stderr, "could not make the icon theme\n");
        return 1;
    }

    BenchVersionList list(rows);
    Counting<VersionProxyModel> proxy;
    proxy.setSourceModel(&list);
    // Set up as the version chooser sets up its view.
    VersionListView chooser;
    chooser.setModel(&proxy);
    chooser.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chooser.setAlternatingRowColors(true);
    chooser.setRootIsDecorated(false);
    chooser.setItemsExpandable(false);
    chooser.setWordWrap(true);
    chooser.header()->setCascadingSectionResizes(true);
    chooser.header()->setStretchLastSection(false);
    chooser.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    chooser.header()->setSectionResizeMode(0, QHeaderView::Stretch);

    Counting<QStandardItemModel> plain;
    for (int row = rows - 1; row >= 0; --row)
        plain.appendRow(new QStandardItem(list.at(row)->name()));
    QListView reference;
    reference.setModel(&plain);
    reference.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Frames of the two views alternate, so load on the machine falls on both
    // alike; the plain list, which is shorter, starts over when it reaches its
    // end. One unmeasured pass first fills the glyph, icon and style caches.
    Scrolled plainView{ &reference, plain.calls, {} };
    Scrolled chooserView{ &chooser, proxy.calls, {} };
    plainView.show();
    chooserView.show();
    qint64 listBefore = 0;
    for (int round = 0; round <= rounds; ++round) {
        if (round == 1) {
            plainView.run = {};
            chooserView.run = {};
            listBefore = list.calls;
        }
        chooserView.view->verticalScrollBar()->setValue(0);
        do {
            plainView.frame();
            chooserView.frame();
        } while (!chooserView.atEnd());
    }
    const qint64 listCalls = list.calls - listBefore;
    const std::vector<double>& ours = chooserView.run.frameMs;
    const std::vector<double>& theirs = plainView.run.frameMs;
    const qint64 ourCalls = chooserView.run.calls;
    const qint64 theirCalls = plainView.run.calls;
    const int ourFrames = chooserView.run.frames;
    const int theirFrames = plainView.run.frames;
    if (ourFrames == 0 || theirFrames == 0) {
        std::fprintf(stderr, "nothing was scrolled\n");
        return 1;
    }

    const double oursMs = median(ours);
    const double theirsMs = median(theirs);
    const double ratio = theirsMs > 0 ? oursMs / theirsMs : 0;
    const double callsPerFrame = double(ourCalls) / ourFrames;
    const int visibleRows = chooser.viewport()->height() / qMax(1, chooser.sizeHintForRow(0)) + 1;
    std::printf("%d rows, %d frames per round, about %d rows on screen\n", rows, ourFrames / qMax(1, rounds),
                visibleRows);
    std::printf("version list view: %.3f ms per frame, %.0f proxy data() calls per frame (%.0f on the list)\n", oursMs,
                callsPerFrame, double(listCalls) / ourFrames);
    std::printf("plain QListView:   %.3f ms per frame, %.0f data() calls per frame\n", theirsMs,
                double(theirCalls) / theirFrames);

    bool met = true;
    met &= benchVerdict(oursMs < 8.0, "median frame %.3f ms (target: under 8 ms)", oursMs);
    met &= benchVerdict(ratio <= 3.0, "ratio to the plain list %.2f (target: at most 3)", ratio);
    // Bounded by what is on screen: at most 100 calls per visible row, far below one per list row.
    met &= benchVerdict(callsPerFrame <= 100.0 * visibleRows && callsPerFrame < rows,
                        "%.0f data() calls per frame for about %d visible rows (target: follows the visible rows)",
                        callsPerFrame, visibleRows);
    return met ? 0 : 2;
}

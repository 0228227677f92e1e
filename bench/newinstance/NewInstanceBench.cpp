// The ATLauncher index (2,000 packs, about 3 MB) from the loopback server to
// rows, then filtered and sorted by name per keystroke beside a plain
// case-insensitive QSortFilterProxyModel; and the Modrinth list of 1,000
// packs with cached logos scrolled a page per frame at 800x600.

#include "BenchVerdict.h"
#include "FakeModpackServices.h"
#include "TestEnv.h"

#include "buildconfig/BuildConfigOverride.h"
#include "net/HttpMetaCache.h"
#include "ui/pages/modplatform/atlauncher/AtlFilterModel.h"
#include "ui/pages/modplatform/atlauncher/AtlListModel.h"
#include "ui/pages/modplatform/modrinth/ModrinthModel.h"
#include "ui/widgets/ProjectItemDelegate.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Turns the event loop until the condition holds or the time is up.
template <class Condition>
bool waitFor(Condition done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds gives true even with
    // a timeout of 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Returns once no events are pending, or after about 5 ms if they keep coming, so the
        // condition is polled often and a measured wait gains no long sleep.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Takes a copy because sorting reorders it. An even count gives the upper of the two middle
// values: 20 samples yield index 10, the 11th smallest. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Builds the index as one compact JSON array. The filler alone is 48 characters repeated 20 times,
// 960 per pack, so 2,000 packs carry about 1.9 MB of description.
QByteArray atlIndex(int packs)
{
    const QString filler = QString("A pack with quests, tech and magic for friends. ").repeated(20);
    QJsonArray list;
    for (int i = 0; i < packs; ++i) {
        QJsonArray versions;
        // Pack 7 gets versions "0.7" to "5.7" for Minecraft "1.12.2" to "1.17.2".
        for (int v = 0; v < 6; ++v)
            versions.append(QJsonObject{ { "version", QString("%1.%2").arg(v).arg(i) }, { "minecraft", QString("1.%1.%2").arg(12 + v).arg(i % 5) } });
        // Multiplying by 7919, a prime, scatters the positions without repeats for 2,000 packs:
        // pack 1 gets 1919, pack 2 gets 1838. Names end in Magic when i divides by 3, so pack 42
        // is "My Pack 42 Magic".
        list.append(QJsonObject{ { "id", i }, { "position", (i * 7919) % packs }, { "name", QString("My Pack %1 %2").arg(i).arg(i % 3 ? "Tech" : "Magic") },
                                 { "type", "public" }, { "versions", versions }, { "description", filler + QString::number(i) } });
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// A stand-in for the rows' names only: the reference proxy's source.
class NamesModel : public QAbstractListModel {
public:
    // Copies the names once, in source row order. Later changes in the source don't reach this
    // model, so it has to be built after the index has loaded.
    explicit NamesModel(const Atl::ListModel& source)
    {
        for (int row = 0; row < source.rowCount(); ++row)
            m_names << source.packAt(row).name;
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_names.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The display role is what QSortFilterProxyModel filters and sorts by unless told
        // otherwise, so no other role needs an answer.
        return role == Qt::DisplayRole ? QVariant(m_names.at(index.row())) : QVariant();
    }

private:
    QStringList m_names;
};

}  // namespace

// Exits with 0 when every target is met, 2 when one is missed and 1 when the server can't listen.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool met = true;
    TestHttpServer server;
    if (!server.listen()) {
        std::puts("cannot listen on 127.0.0.1");
        return 1;
    }
    QNetworkAccessManager nam;
    // Declared before the cache, so the folder is removed only after the cache has been destroyed.
    QTemporaryDir dir;
    HttpMetaCache cache(dir.filePath("metacache"));
    cache.addBase("ATLauncherPacks", dir.filePath("ATLauncherPacks"));
    cache.addBase("ModrinthModpacks", dir.filePath("ModrinthModpacks"));
    TestEnv env;
    env.nam = &nam;
    env.cache = &cache;
    env.retryLimit = 0;
    // Installed once its fields are filled in. It holds the address of env, which is declared
    // earlier and so outlives it.
    Net::Environment::Scoped installed(&env);
    FakeModpackServices services(server);
    BuildConfigOverride config{ { "ATL_DOWNLOAD_BASE", services.atlDownloadBase() }, { "MODRINTH_API", services.modrinthBase() } };

    // The index, warm: the second load is measured.
    const int packs = 2000;
    services.atlIndex = atlIndex(packs);
    std::printf("index: %d packs, %.2f MB\n", packs, services.atlIndex.size() / 1048576.0);
    Atl::ListModel list({ .net = &env }, nullptr);
    double loadMs = 0;
    // Each round overwrites loadMs, so the figure reported is that of the third and last load; the
    // two before it are the warm-up.
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        list.request();
        waitFor([&] { return !list.loading(); }, 10000);
        loadMs = timer.nsecsElapsed() / 1e6;
    }
    std::printf("index to rows: %.1f ms, %.1f us per pack\n", loadMs, loadMs * 1000 / packs);
    // The row count is part of the target, as a load that failed early would otherwise pass for a
    // fast one. Combining with &= still evaluates the later verdicts after a miss.
    met &= benchVerdict(list.rowCount() == packs && loadMs < 150, "index of %d packs to rows in %.1f ms (target < 150 ms)", packs, loadMs);

    // Keystrokes: filter and sort by name, beside a plain proxy.
    Atl::FilterModel filter;
    filter.setSourceModel(&list);
    filter.setSorting(Atl::FilterModel::ByName);
    filter.sort(0, Qt::DescendingOrder);
    NamesModel names(list);
    QSortFilterProxyModel plain;
    plain.setSourceModel(&names);
    plain.setFilterCaseSensitivity(Qt::CaseInsensitive);
    plain.sort(0, Qt::AscendingOrder);
    // The first three keys match every name, since each starts with "My Pack", so all 2,000 rows
    // stay to be sorted. No name holds a '#', so the plain proxy finds nothing for the last key.
    const QStringList keys{ "m", "my", "my p", "#42" };
    std::vector<double> ours;
    std::vector<double> reference;
    for (int round = 0; round < 5; ++round) {
        for (const QString& key : keys) {
            QElapsedTimer timer;
            timer.start();
            // Both proxies map lazily: asking for the rows, as the view does, does the work.
            filter.setSearchTerm(key);
            filter.rowCount();
            ours.push_back(timer.nsecsElapsed() / 1e6);
            // Restarted so that the plain proxy's sample leaves out the time of the filter above.
            // Five rounds of four keys give 20 samples for each side.
            timer.restart();
            plain.setFilterFixedString(key);
            plain.rowCount();
            reference.push_back(timer.nsecsElapsed() / 1e6);
        }
        // Clears both terms outside the timed spans, so the next round starts again from the full
        // list.
        filter.setSearchTerm(QString());
        plain.setFilterFixedString(QString());
    }
    const double oursMedian = median(ours);
    const double referenceMedian = median(reference);
    std::printf("keystroke: %.2f ms median, plain proxy %.2f ms, ratio %.2f\n", oursMedian, referenceMedian,
                referenceMedian > 0 ? oursMedian / referenceMedian : 0);
    met &= benchVerdict(oursMedian < 16, "keystroke filter and sort %.2f ms median (target < 16 ms)", oursMedian);
    // Compares by multiplying, so a reference of 0 needs no division here; the printed ratio is
    // then 0.
    met &= benchVerdict(oursMedian <= 2 * referenceMedian, "keystroke %.2fx the plain proxy (target <= 2x)",
                        referenceMedian > 0 ? oursMedian / referenceMedian : 0);

    // Modrinth: 1,000 packs, every logo cached first, then a page per frame.
    for (int i = 0; i < 1000; ++i)
        services.modrinthHits << FakeModpackServices::modrinthHit(QString("pack%1").arg(i), QString("Pack %1").arg(i),
                                                                  "A modpack for the bench", services.url(QString("/logos/pack%1.png").arg(i)));
    auto filterRecord = std::make_shared<ModFilterWidget::Filter>();
    filterRecord->gameVersions = { Version("1.21.11") };
    filterRecord->loaders = ModPlatform::Fabric;
    Modrinth::ModpackListModel model({ .net = &env }, nullptr);
    model.applySearch("", 0, filterRecord, false);
    // Having no active task could also mean that the search has not begun, so the state must have
    // left Idle as well.
    waitFor([&] { return !model.activeSearchTask() && model.searchState() != ModpackListModelBase::Idle; }, 10000);
    // Fetches one page at a time, waiting for each before asking whether there is another.
    while (model.canFetchMore({})) {
        model.fetchMore({});
        waitFor([&] { return !model.activeSearchTask(); }, 10000);
    }
    int iconsMade = 0;
    // Connected before the icons are asked for, so no change signal is missed. The wait below
    // takes one signal per row as the sign that the logos are in.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++iconsMade; });
    for (int row = 0; row < model.rowCount(); ++row)
        model.data(model.index(row), Qt::DecorationRole);
    waitFor([&] { return iconsMade >= model.rowCount(); }, 30000);
    // Counted before the view exists, so the figure covers the loading pass alone.
    const int logoRequests = services.count("/logos/");

    QListView view;
    view.setModel(&model);
    view.setItemDelegate(new ProjectItemDelegate(&view));
    view.setIconSize(QSize(48, 48));
    // Lets the view take one item's size for all rows instead of measuring each.
    view.setUniformItemSizes(true);
    // A page per frame in pixels, not in items.
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(800, 600);
    view.show();
    // Gives the view its layout, without which the scroll bar's maximum would not be known to the
    // loop below.
    QApplication::processEvents();
    std::vector<double> frames;
    auto* bar = view.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        timer.start();
        // The bar clamps the value to its maximum, so the last step may be shorter than a page and
        // the loop ends.
        bar->setValue(bar->value() + view.viewport()->height());
        // Paints at once, inside the timed span; update() would merely queue the paint for later.
        view.viewport()->repaint();
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double frame = median(frames);
    std::printf("scroll: %zu frames, %.2f ms median; %d packs, %d logo downloads\n", frames.size(), frame, model.rowCount(), logoRequests);
    met &= benchVerdict(frame < 8, "Modrinth page frame %.2f ms median at 800x600 (target < 8 ms)", frame);
    // 1,000 downloads for 1,000 rows give 1.00; a logo fetched twice pushes it above. An empty
    // model gives 0 rather than a division by zero.
    const double perName = model.rowCount() ? double(logoRequests) / model.rowCount() : 0;
    met &= benchVerdict(perName <= 1.0, "logo downloads and file loads per name %.2f (target 1.0)", perName);
    return met ? 0 : 2;
}

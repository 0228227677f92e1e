/*
 * Writes its own test data, drives the list models over it and turns the timings into verdicts
 * against fixed targets. The App list is timed first; then the catalogue is written to the web
 * folder and fetched by curl, the model and the bare Qt client; last, the two filter models are
 * timed on rows made in memory. The timing helpers that can fail return a negative time, which
 * makes main exit with 1, while a missed target gives 2. The default TLS configuration, the home
 * folder function and the API address are shared state, so each is set before the model or client
 * that depends on it runs.
 */
#include "instances/InstanceServices.h"
// The FTB pages: the FTB App instance list reloaded over 300 folders on the
// GUI thread; the FTB catalogue of 500 packs filled from nginx one request at
// a time beside a bare Qt client fetching the same 501 addresses in turn (the
// reference; curl in turn is printed too); and a keystroke over 5,000 FTB and legacy FTB rows sorted by
// name.
//   newinstance-ftb-bench <www folder> <base url> <cert file> <rounds>

#include "BareQtFetch.h"
#include "BenchVerdict.h"
#include "TestEnv.h"

#include "buildconfig/BuildConfigOverride.h"
#include "modpacks/ftb/FTBPackManifest.h"
#include "modpacks/ftb_app/FTBAppReaders.h"
#include "net/HttpMetaCache.h"
#include "ui/pages/modplatform/ftb/FilterModel.h"
#include "ui/pages/modplatform/ftb/ListModel.h"
#include "ui/pages/modplatform/import_ftb/ListModel.h"
#include "ui/pages/modplatform/legacy_ftb/FilterModel.h"
#include "ui/pages/modplatform/legacy_ftb/ListModel.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <time.h>

namespace {

// The calling thread's CPU time so far, in nanoseconds.
qint64 threadCpuNs()
{
    // Only the calling thread is counted, so time spent asleep or in Qt's other threads doesn't
    // show. The seconds are widened to 64 bits before they are scaled to nanoseconds.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Takes its argument by value, so sorting leaves the caller's order alone. With an even count it
// returns the upper of the two middle values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Creates the parent folders first, since QFile doesn't make them. A short write counts as a
// failure, just like a failed open.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The word pair repeats every 64 packs, and the number at the end keeps the names unique. For i =
// 10 the indices are 2 and 1, giving "FTB Direwolf Stone 10".
QString packName(int i)
{
    static const char* words[] = { "Sky", "Stone", "Direwolf", "Evolution", "Revelation", "Academy", "Ultimate", "Presents" };
    return QStringLiteral("FTB %1 %2 %3").arg(words[i % 8], words[(i / 8) % 8]).arg(i);
}

// 300 FTB App instance folders: instance and version files and a 256x256
// PNG logo each, the list's home pointing at them.
double ftbAppReload(const QString& root, int rounds)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    // Varies every channel but alpha, so the PNG isn't one flat colour that would decode from
    // almost nothing. Pixel (20, 30) gets blue 600 & 255 = 88.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgba(x, y, (x * y) & 255, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The logo file is one NUL byte followed by the PNG. The byte is made by count and character,
    // because a "\0" literal would convert to an empty array.
    const QByteArray logo = QByteArray(1, '\0') + png;

    const int folders = 300;
    const QString instances = root + "/ftbapp/instances";
    for (int i = 0; i < folders; ++i) {
        const QString folder = QStringLiteral("%1/pack-%2").arg(instances).arg(i);
        write(folder + "/instance.json",
              json({ { "uuid", QStringLiteral("uuid-%1").arg(i) }, { "id", i }, { "versionId", 1 }, { "name", packName(i) },
                     { "version", "1.0" }, { "mcVersion", "1.21.11" }, { "totalPlayTime", i }, { "modLoader", "" } }));
        write(folder + "/.ftbapp/version.json",
              json({ { "targets", QJsonArray{ QJsonObject{ { "name", "minecraft" }, { "version", "1.21.11" } },
                                              QJsonObject{ { "name", "fabric" }, { "version", "0.16.9" } } } } }));
        write(folder + "/.ftbapp/logo", logo);
    }
    // Written before the model exists, under the same root that the home folder function returns.
    write(root + "/home/.ftba/storage/settings.json", json({ { "instanceLocation", instances } }));
    // Replaces the function for the rest of the process, not just for this call. It captures root
    // by value, so it stays valid after this function returns.
    FTBImportAPP::homeFolder() = [root] { return root + "/home"; };

    FTBImportAPP::ListModel model({ .instances = InstanceServices::get() });
    model.reload();  // warm: the files in the page cache
    // Without this check, folders that failed to load would make the reload look faster than it
    // is.
    if (model.rowCount() != folders) {
        std::fprintf(stderr, "FTB App list: %d rows, %d expected\n", model.rowCount(), folders);
        return -1;
    }
    std::vector<double> times;
    // Takes at least five samples even when fewer rounds are asked for, so that one slow reload
    // can't decide the median.
    for (int round = 0; round < std::max(rounds, 5); ++round) {
        QElapsedTimer timer;
        timer.start();
        model.reload();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double ms = median(times);
    std::printf("FTB App reload: %d folders, %.1f ms median, %.3f ms per instance\n", folders, ms, ms / folders);
    return ms;
}

// The FTB catalogue written to the nginx folder: "modpack/all" and 500 packs.
QStringList writeCatalogue(const QString& www, int packs)
{
    // Each entry is both a file path below the web folder and the address below the base URL, so
    // the two must stay in step. With 500 packs the list has 501 entries, the index first.
    QStringList paths{ "modpack/all" };
    QJsonArray ids;
    for (int i = 1; i <= packs; ++i) {
        ids.append(i);
        QJsonArray versions;
        // Version ids are unique across packs: pack 12 gets 120 to 123 and pack 13 starts at 130.
        // That holds while a pack has at most ten versions.
        for (int v = 0; v < 4; ++v)
            versions.append(QJsonObject{ { "id", i * 10 + v }, { "name", QStringLiteral("1.%1").arg(v) }, { "type", "release" },
                                         { "updated", 0 },
                                         { "specs", QJsonObject{ { "id", 1 }, { "minimum", 4096 }, { "recommended", 6144 } } } });
        write(QStringLiteral("%1/modpack/%2").arg(www).arg(i),
              json({ { "id", i }, { "name", packName(i) }, { "synopsis", "Quests, tech and magic." },
                     { "description", QString("A pack for friends. ").repeated(30) }, { "type", "modpack" },
                     { "featured", false }, { "installs", i * 3 }, { "plays", i * 7 }, { "updated", 0 },
                     { "art", QJsonArray{} }, { "authors", QJsonArray{} }, { "versions", versions }, { "tags", QJsonArray{} } }));
        paths << QStringLiteral("modpack/%1").arg(i);
    }
    // Written once the loop has gathered all the ids.
    write(www + "/modpack/all", json({ { "packs", ids } }));
    return paths;
}

// Returns the least wall time of the rounds in milliseconds, or -1 once a round ends with the
// wrong number of rows. The time runs from the list request to the last row, without the setup of
// cache and model.
double catalogueFill(const QString& root, int packs, int rounds)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        // A fresh cache each round: every address is fetched.
        QTemporaryDir cacheDir(root + "/cache-XXXXXX");
        HttpMetaCache cache(cacheDir.filePath("metacache"));
        cache.addBase("FTBPacks", cacheDir.filePath("FTBPacks"));
        // The order of these declarations matters: locals are destroyed in reverse, so the model
        // goes before the environment, network manager and cache it was given pointers to.
        QNetworkAccessManager nam;
        TestEnv env;
        env.nam = &nam;
        env.cache = &cache;
        // With no retries, a failed request can't hide as a merely slower fill.
        env.retryLimit = 0;
        Net::Environment::Scoped scoped(&env);
        Ftb::ListModel model({ .net = &env });
        QElapsedTimer timer;
        timer.start();
        model.requestList();
        // Sleeps until something arrives: the overload taking a time
        // drops WaitForMoreEvents and would spin beside the transfers.
        QTimer guard;
        // Nothing is connected to this timer. Its ticks wake the waiting event loop every 50 ms,
        // so the time limit below is checked even when no network event arrives.
        guard.start(50);
        // Waits for both the end of fetching and the full row count. A list that stops short
        // therefore stays in the loop until the 120 second limit and then fails the count check.
        while (model.isFetching() || model.rowCount() < packs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (timer.elapsed() > 120000)
                break;
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (model.rowCount() != packs) {
            std::fprintf(stderr, "FTB list: %d rows, %d expected\n", model.rowCount(), packs);
            return -1;
        }
    }
    return *std::min_element(times.begin(), times.end());
}

// Runs one curl process for all addresses, so a connection can be reused between them, and the
// time includes starting the process. Returns the least round in milliseconds, or -1 on failure.
double curlInTurn(const QString& base, const QString& cert, const QStringList& paths, int rounds)
{
    QStringList args{ "--http2", "--cacert", cert, "--no-progress-meter", "--fail" };
    // curl pairs each -o with one URL, so every address needs its own or its body would go to
    // standard output.
    for (const QString& path : paths)
        args << "-o" << "/dev/null" << base + "/" + path;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QProcess curl;
        QElapsedTimer timer;
        timer.start();
        curl.start("curl", args);
        // waitForFinished also returns false when curl couldn't be started, so a missing program
        // ends here as well.
        if (!curl.waitForFinished(120000) || curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
            return -1;
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

// Stands for the FTB list: ready records under the filter model.
class Records : public QAbstractListModel {
public:
    explicit Records(QList<FTB::Modpack> packs) : m_packs(std::move(packs)) {}
    // A valid parent means a row of this flat list, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_packs.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return m_packs.at(index.row()).name;
        // Hands out the whole record, so a filter can compare fields other than the displayed
        // name.
        if (role == Qt::UserRole)
            return QVariant::fromValue(m_packs.at(index.row()));
        return {};
    }

private:
    QList<FTB::Modpack> m_packs;
};

// Types "direwolf 1" a key at a time, then erases it; each keystroke's
// filter and sort timed.
template <class Filter>
double keystrokes(Filter& filter)
{
    // Ten characters give ten growing terms and ten shrinking ones, the last of them empty. Three
    // passes make 60 samples, and each pass starts again from the unfiltered rows.
    const QString word = "direwolf 1";
    std::vector<double> times;
    for (int pass = 0; pass < 3; ++pass) {
        QStringList terms;
        for (int n = 1; n <= word.size(); ++n)
            terms << word.left(n);
        for (int n = word.size() - 1; n >= 0; --n)
            terms << word.left(n);
        for (const QString& term : terms) {
            QElapsedTimer timer;
            timer.start();
            filter.setSearchTerm(term);
            // Asking for the row count inside the timed span makes the filter finish work it may
            // have put off, which would otherwise go unmeasured.
            filter.rowCount();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: newinstance-ftb-bench <www folder> <base url> <cert file> <rounds>\n");
        return 1;
    }
    const QString www = args[1];
    const QString base = args[2];
    const QString cert = args[3];
    // toInt gives 0 for text that is no number, so such an argument means one round.
    const int rounds = std::max(1, args[4].toInt());
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(cert);
    if (extra.isEmpty()) {
        std::fprintf(stderr, "no certificate in %s\n", qPrintable(cert));
        return 1;
    }
    // Set before any request is made, as connections take their trusted certificates from the
    // default. curl runs as its own process and gets the certificate on its command line instead.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(extra);
    QSslConfiguration::setDefaultConfiguration(ssl);

    // Holds the App folders and the cache of each fill, and is removed with its contents when main
    // returns.
    QTemporaryDir dir;
    // Verdicts are joined with &=, which doesn't short-circuit, so a missed target never keeps the
    // later ones from being measured.
    bool met = true;

    const double reload = ftbAppReload(dir.path(), rounds);
    if (reload < 0)
        return 1;
    met &= benchVerdict(reload < 300, "FTB App reload over 300 folders: %.1f ms (target under 300 ms)", reload);

    const int packs = 500;
    const QStringList paths = writeCatalogue(www, packs);
    BuildConfigOverride config;
    // Must come before the first fill, so that the model asks the local server.
    config.setAddress("FTB_API_BASE", base);
    const double curl = curlInTurn(base, cert, paths, rounds);
    // The reference: a bare Qt client fetching the same addresses in turn,
    // alternating with the fill so that both see the same load.
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl(base + "/" + path);
    // -1 stands for "no round yet" here and in the three values below. The first round replaces
    // it, and later rounds keep the smaller time.
    double fill = -1;
    double plainQt = -1;
    // The GUI thread's own CPU time, least of the rounds: unlike the wall
    // times it shows the list's work apart from the waits.
    double fillCpu = -1;
    double plainCpu = -1;
    for (int round = 0; round < rounds; ++round) {
        // Three readings split the thread's CPU time between the two clients. The fill's share
        // also covers setting up and tearing down its cache and model, which its wall time leaves
        // out.
        const qint64 cpuStart = threadCpuNs();
        const double oneFill = catalogueFill(dir.path(), packs, 1);
        const qint64 cpuBetween = threadCpuNs();
        // This result is in nanoseconds while the fill's is in milliseconds, hence the division by
        // 1e6 below.
        const qint64 onePlain = bareQtFetchInTurn(urls);
        const qint64 cpuEnd = threadCpuNs();
        if (oneFill < 0 || onePlain < 0) {
            std::fprintf(stderr, "%s\n", oneFill < 0 ? "FTB catalogue fill failed" : "plain Qt client: a request failed");
            return 1;
        }
        fill = fill < 0 ? oneFill : std::min(fill, oneFill);
        plainQt = plainQt < 0 ? onePlain / 1e6 : std::min(plainQt, onePlain / 1e6);
        const double oneFillCpu = (cpuBetween - cpuStart) / 1e6;
        const double onePlainCpu = (cpuEnd - cpuBetween) / 1e6;
        fillCpu = fillCpu < 0 ? oneFillCpu : std::min(fillCpu, oneFillCpu);
        plainCpu = plainCpu < 0 ? onePlainCpu : std::min(plainCpu, onePlainCpu);
    }
    // A curl failure ends the run only here, after the rounds, though curl ran before them.
    if (curl < 0)
        return 1;
    std::printf("FTB catalogue: %d packs in %.1f ms (%.3f ms per pack); plain Qt client, %lld addresses in turn: "
                "%.1f ms; curl in turn (for reference): %.1f ms (the plain client is %.2fx curl)\n",
                packs, fill, fill / packs, static_cast<long long>(paths.size()), plainQt, curl, plainQt / curl);
    std::printf("GUI thread CPU: FTB catalogue %.1f ms (%.3f ms per pack), plain Qt client %.1f ms\n", fillCpu,
                fillCpu / packs, plainCpu);
    // The target is relative, so it moves with the speed of the machine: if the plain client needs
    // 500 ms, the fill may take up to 600 ms.
    met &= benchVerdict(fill <= 1.2 * plainQt, "FTB catalogue fill: %.2fx the plain Qt client in turn (target at most 1.2x)",
                        fill / plainQt);

    const int rows = 5000;
    QList<FTB::Modpack> ftbPacks;
    LegacyFTB::ModpackList legacyPacks;
    for (int i = 0; i < rows; ++i) {
        FTB::Modpack pack;
        pack.id = i;
        pack.name = packName(i);
        // 7919 shares no factor with 5000, so each count from 0 to 4999 occurs once, in scrambled
        // order: row 3 gets 23757 % 5000 = 3757. The product stays well inside an int.
        pack.plays = (i * 7919) % rows;
        pack.installs = i;
        ftbPacks << pack;
        LegacyFTB::Modpack legacy;
        legacy.name = packName(i);
        // Cycles through 1.6 to 1.21 with a patch number from 0 to 4; row 20 gets "1.10.0".
        legacy.mcVersion = QStringLiteral("1.%1.%2").arg(6 + i % 16).arg(i % 5);
        legacy.version = "1.0";
        legacy.oldVersions = { "1.0" };
        legacyPacks << legacy;
    }
    // Declared before its filter, so it outlives the filter that points to it.
    Records ftbSource(ftbPacks);
    Ftb::FilterModel ftbFilter;
    ftbFilter.setSourceModel(&ftbSource);
    // Set before the timing, so each keystroke pays for ordering by name as well as for matching.
    ftbFilter.setSorting(Ftb::FilterModel::ByName);
    const double ftbKey = keystrokes(ftbFilter);
    met &= benchVerdict(ftbKey < 16, "keystroke over %d FTB rows by name: %.2f ms median (target under 16 ms)", rows, ftbKey);

    // Fills only: the model fetches nothing here, but it is never made without its network.
    TestEnv legacyNet;
    LegacyFTB::ListModel legacySource({ .net = &legacyNet });
    legacySource.fill(legacyPacks);
    LegacyFTB::FilterModel legacyFilter;
    legacyFilter.setSourceModel(&legacySource);
    legacyFilter.setSorting(LegacyFTB::FilterModel::ByName);
    const double legacyKey = keystrokes(legacyFilter);
    met &= benchVerdict(legacyKey < 16, "keystroke over %d legacy FTB rows by name: %.2f ms median (target under 16 ms)", rows,
                        legacyKey);
    return met ? 0 : 2;
}

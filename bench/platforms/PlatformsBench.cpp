// Mod platform benchmarks.
//
//   platforms-bench write-replies <folder>  writes modrinth-search.json and
//                                            flame-files.json (about 5 MB each)
//   platforms-bench replies <folder>        prints, per file, the entries, the bytes
//                                            and the best of 10 in-process reads
//                                            through the client's parse functions (s)

#include "BenchVerdict.h"
#include "core/Json.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/JsonRead.h"
#include "platforms/LargeJson.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/ModrinthPackIndex.h"
#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QThreadPool>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Counted in bytes of compact JSON. It is a lower bound for the loop in fill, which stops once it
// is reached.
constexpr qint64 targetBytes = 5 * 1000 * 1000;

// Picks a word from the index and a salt. As 7 and 8 share no factor, eight successive indices go
// through all eight words, and salts 1 to 6 give different words for one entry. Entry 0 with salt
// 1 is "magic", entry 1 with salt 1 is "tech". The index must not be negative.
QString word(int i, int salt)
{
    static const char* const words[] = { "tech", "magic", "storage", "worldgen", "utility", "decoration", "food", "mobs" };
    return QString::fromLatin1(words[(i * 7 + salt) % 8]);
}

QJsonObject modrinthHit(int i)
{
    // The number is written in base 36, padded to seven digits, so ids are unique and equally
    // long: entry 36 is "P0000010x".
    const QString id = QStringLiteral("P%1x").arg(i, 7, 36, QLatin1Char('0'));
    const QString slug = QStringLiteral("project-%1-%2").arg(word(i, 1)).arg(i);
    // Carries many fields beside the id and title, so a reader has to step over text, arrays and a
    // null as well. The four-word arg() call fills %1 to %4 of the description at once, leaving %5
    // for the number. Every 13th entry, from 0 on, is a resource pack.
    return QJsonObject{
        { "project_id", id },
        { "project_type", i % 13 == 0 ? "resourcepack" : "mod" },
        { "slug", slug },
        { "author", QStringLiteral("author_%1").arg(i % 500) },
        { "title", QStringLiteral("Project %1 of %2").arg(i).arg(word(i, 2)) },
        { "description", QStringLiteral("A %1 mod that adds %2 and %3 to the game, with configurable %4 (entry %5). "
                                        "Works on client and server; see the wiki for commands, the config file and the "
                                        "list of supported blocks, items and recipes.")
                             .arg(word(i, 3), word(i, 4), word(i, 5), word(i, 6))
                             .arg(i) },
        { "categories", QJsonArray{ word(i, 1), word(i, 2), "fabric", "quilt" } },
        { "display_categories", QJsonArray{ word(i, 1), word(i, 2) } },
        { "versions", QJsonArray{ "1.20.1", "1.20.4", "1.21", "1.21.1", "1.21.4", "1.21.11" } },
        { "downloads", 1000 + i * 37 },
        { "follows", 10 + i },
        { "icon_url", QStringLiteral("https://cdn.modrinth.com/data/%1/icon.png").arg(id) },
        { "date_created", "2023-04-01T12:00:00.000000Z" },
        { "date_modified", "2025-11-20T08:30:00.000000Z" },
        { "latest_version", QStringLiteral("V%1").arg(i, 7, 36, QLatin1Char('0')) },
        { "license", "MIT" },
        { "client_side", i % 3 == 0 ? "optional" : "required" },
        { "server_side", i % 2 == 0 ? "unsupported" : "optional" },
        { "gallery", QJsonArray{ QStringLiteral("https://cdn.modrinth.com/data/%1/images/a.png").arg(id),
                                 QStringLiteral("https://cdn.modrinth.com/data/%1/images/b.png").arg(id),
                                 QStringLiteral("https://cdn.modrinth.com/data/%1/images/c.png").arg(id) } },
        { "project_types", QJsonArray{ "mod" } },
        { "loaders", QJsonArray{ "fabric", "quilt" } },
        { "monetization_status", "monetized" },
        { "featured_gallery", QJsonValue::Null },
        { "color", 8703084 + i },
    };
}

QJsonObject flameFile(int i)
{
    // Entry 250 is named "example-mod-1.21.11-2.0.50.jar" and dated 2025-11-27. Days stop at 28,
    // so each date is valid in any month, and the dates don't rise with the index, which gives the
    // newest-first sort work to do. Every 17th entry, from 0 on, has a null download URL, for the
    // filter in replies to drop. The fingerprint starts at 3000000000, beyond a signed 32-bit int,
    // hence the qint64.
    return QJsonObject{
        { "id", 4000000 + i },
        { "gameId", 432 },
        { "modId", 238222 },
        { "isAvailable", true },
        { "displayName", QStringLiteral("example-mod-1.21.11-%1.0.%2.jar").arg(i / 100).arg(i % 100) },
        { "fileName", QStringLiteral("example-mod-1.21.11-%1.0.%2.jar").arg(i / 100).arg(i % 100) },
        { "releaseType", 1 + i % 3 },
        { "fileStatus", 4 },
        { "hashes", QJsonArray{ QJsonObject{ { "value", QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('a')) }, { "algo", 1 } },
                                QJsonObject{ { "value", QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('b')) }, { "algo", 2 } } } },
        { "fileDate", QStringLiteral("2025-%1-%2T10:00:00.000Z").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')) },
        { "fileLength", 1048576 + i },
        { "downloadCount", 5000 + i },
        { "downloadUrl", i % 17 == 0 ? QJsonValue(QJsonValue::Null)
                                     : QJsonValue(QStringLiteral("https://edge.forgecdn.net/files/%1/%2/example.jar").arg(4000 + i / 1000).arg(i % 1000)) },
        { "gameVersions", QJsonArray{ "1.21.11", "1.21.10", i % 2 ? "Fabric" : "NeoForge", "Client", "Server", "Java 21" } },
        { "sortableGameVersions", QJsonArray{ QJsonObject{ { "gameVersionName", "1.21.11" }, { "gameVersion", "1.21.11" } } } },
        { "dependencies", QJsonArray{ QJsonObject{ { "modId", 306612 }, { "relationType", 3 } },
                                      QJsonObject{ { "modId", 419699 }, { "relationType", 2 } } } },
        { "alternateFileId", 0 },
        { "isServerPack", false },
        { "fileFingerprint", qint64(3000000000u) + i },
        { "modules", QJsonArray{ QJsonObject{ { "name", "META-INF" }, { "fingerprint", 1234567 + i } } } },
    };
}

// Makes objects from index 0 up until their size reaches the target, and stores how many there are
// in count, which must not be null. With wrap the array becomes the single member of an object,
// under key; without it the bare array is returned and key is not used.
QByteArray fill(const std::function<QJsonObject(int)>& make, const char* key, bool wrap, int* count)
{
    QJsonArray array;
    qint64 size = 0;
    int i = 0;
    while (size < targetBytes) {
        const QJsonObject object = make(i++);
        // The extra 1 stands for the comma after each entry. The brackets and the wrapping key
        // aren't counted, so the result is approximately the target, overshooting by at most about
        // one entry.
        size += QJsonDocument(object).toJson(QJsonDocument::Compact).size() + 1;
        array.append(object);
    }
    *count = i;
    if (!wrap)
        return QJsonDocument(array).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonObject{ { QLatin1String(key), array } }).toJson(QJsonDocument::Compact);
}

// Returns the fastest round in seconds, as the one least disturbed by other load. The work reports
// failure by returning false. With no rounds at all the result is the largest double.
double bestOf(int rounds, const std::function<bool()>& work)
{
    double best = std::numeric_limits<double>::max();
    for (int r = 0; r < rounds; ++r) {
        // The round before freed its tree on the pool; a reply read in use
        // finds the pool idle, as json.loads finds its heap.
        workerPool()->waitForDone();
        QElapsedTimer timer;
        timer.start();
        if (!work()) {
            std::fprintf(stderr, "parse failed\n");
            // Ends the whole program, so a failed read can never be printed as a time.
            std::exit(1);
        }
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// A file that can't be opened gives the same empty result as an empty one; replies then counts no
// entries in it.
QByteArray readFile(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Writes both replies into a folder that must already exist, as QFile creates no directories.
// Gives 1 at the first file that can't be opened or written in full, so the second may then be
// absent.
int writeReplies(const QString& folder)
{
    int hits = 0;
    int files = 0;
    // Both arrays are wrapped, under the keys that replies looks up again.
    const QByteArray search = fill(modrinthHit, "hits", true, &hits);
    const QByteArray fileList = fill(flameFile, "data", true, &files);
    for (const auto& [name, data] : { std::pair{ "modrinth-search.json", search }, std::pair{ "flame-files.json", fileList } }) {
        QFile out(QDir(folder).filePath(QString::fromLatin1(name)));
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            return 1;
    }
    return 0;
}

// Reads both files into memory first, so the disk has no part in the times, and runs each through
// the client's own parser.
int replies(const QString& folder)
{
    const QByteArray search = readFile(QDir(folder).filePath(QStringLiteral("modrinth-search.json")));
    const QByteArray fileList = readFile(QDir(folder).filePath(QStringLiteral("flame-files.json")));
    // The expected counts come from a plain QJsonDocument read, independent of the parsers under
    // test, and are taken before any timing.
    const int hits = int(QJsonDocument::fromJson(search).object().value(QLatin1String("hits")).toArray().size());
    const int files = int(QJsonDocument::fromJson(fileList).object().value(QLatin1String("data")).toArray().size());

    ResourceAPI::SearchArgs args;
    // Just the parser of this search is used below; the bytes it gets come from the file.
    auto spec = ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth).searchProjects(args);
    // What a round read is kept until the rounds are over, as the reference's
    // result is dropped after its clock stops: freeing it is not the read.
    std::vector<std::shared_ptr<void>> kept;
    const double modrinth = bestOf(benchSize(10, 1), [&] {
        // Shares the data with search, so taking it costs no copy of the 5 MB.
        QByteArray bytes = search;
        auto packs = std::make_shared<decltype(spec.parser(bytes))>(spec.parser(bytes));
        // A shared_ptr<void> still deletes through the real type, so one vector can hold the
        // results of both measurements.
        kept.push_back(packs);
        // A result that is missing or has lost entries counts as a failure, which keeps a reader
        // that skips data from looking fast.
        return *packs && (*packs)->size() == hits;
    });
    const auto& flameApi = ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge);
    const QUrl filesPage(QStringLiteral("https://api.example/v1/mods/238222/files?index=0&pageSize=50"));
    const double flame = bestOf(benchSize(10, 1), [&] {
        // As the version list runner does: read the page straight from its
        // bytes (a page it does not take whole is parsed and read as a tree),
        // keep the files it can download, newest first.
        auto page = flameApi.readVersionsPage(filesPage, fileList, 1, ModPlatform::ResourceType::Mod);
        // Compared before the filter below, which drops the entries without a URL: of the first
        // 100, numbers 0, 17, 34, 51, 68 and 85 go and 94 remain.
        if (!page || page->versions.size() != files)
            return false;
        auto held = std::make_shared<QList<ModPlatform::IndexedVersion>>();
        // The versions can be moved out because the page belongs to this round alone.
        for (ModPlatform::IndexedVersion& version : page->versions) {
            if (version.fileId.isValid() && !version.downloadUrl.isEmpty())
                held->append(std::move(version));
        }
        // Sorting is part of the timed round, as is the filter above.
        ModPlatform::sortVersionsNewestFirst(*held);
        kept.push_back(held);
        return true;
    });
    // Releases all results once both measurements are over.
    kept.clear();
    // Where the time goes, for the report: JSON parse, record reading, freeing the tree.
    if (qEnvironmentVariableIsSet("PLATFORMS_BENCH_SPLIT")) {
        QElapsedTimer f;
        f.start();
        const auto page = Flame::readFileListPage(fileList);
        // Prints -1 as the count when the bytes could not be read this way, which differs from a
        // page of 0 files.
        std::fprintf(stderr, "split: flame straight from the bytes %.4f (%lld)\n", f.nsecsElapsed() / 1e9,
                     page ? qint64(page->files.size()) : -1LL);
        for (const QByteArray* data : { &search, &fileList }) {
            QElapsedTimer t;
            t.start();
            // Held on the heap so that freeing it can be timed on its own further down.
            auto* document = new QJsonDocument(QJsonDocument::fromJson(*data));
            const double parse = t.nsecsElapsed() / 1e9;
            t.restart();
            // Takes the first member whatever its name, which works for both files because fill
            // writes an object with a single key.
            auto* holder = new QJsonArray(document->object().begin().value().toArray());
            const QJsonArray& array = *holder;
            int ok = 0;
            for (const QJsonValue& v : array) {
                ModPlatform::IndexedPack pack;
                // The address tells which file this is. Each entry that reads successfully adds 1
                // to ok, printed in parentheses at the end of the line.
                if (data == &search)
                    ok += Modrinth::readIndexedPack(pack, v.toObject()).has_value();
                else
                    ok += Flame::readIndexedVersion(v.toObject()).has_value();
            }
            const double read = t.nsecsElapsed() / 1e9;
            t.restart();
            // The array shares its data with the document, so the tree is freed only when both are
            // gone; deleting one would time too little.
            delete holder;
            delete document;
            std::fprintf(stderr, "split: parse %.4f read %.4f free %.4f (%d)\n", parse, read, t.nsecsElapsed() / 1e9, ok);
        }
    }
    // Name, entries, bytes and best time in seconds, separated by spaces, in the same form for
    // both files.
    std::printf("modrinth-search %d %lld %.6f\n", hits, qint64(search.size()), modrinth);
    std::printf("flame-files %d %lld %.6f\n", files, qint64(fileList.size()), flame);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Mutes debug output and warnings, so that messages from the parsers don't weigh on the times.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    const QStringList args = app.arguments();
    // Both commands need exactly one folder; anything else prints the usage and exits with 2,
    // apart from the 1 of a failed run.
    if (args.size() == 3 && args[1] == QLatin1String("write-replies"))
        return writeReplies(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("replies"))
        return replies(args[2]);
    std::fprintf(stderr, "usage: platforms-bench write-replies|replies <folder>\n");
    return 2;
}

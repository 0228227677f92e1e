// The feature studio's server page offscreen over 200 instances, each with 20
// "servers.dat" entries and 5 saved extra servers (5,000 rows) and a few
// groups: the refill that one search keystroke causes (collect every server,
// read every store, rebuild the list), warm, typed one character at a time.

#include "BenchVerdict.h"

#include "core/settings/INISettingsObject.h"
#include "game/GameInstanceFactory.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "libraries/nbt/nbt_tags.h"
#include "studio/ServerBrowser.h"
#include "studio/StudioServices.h"
#include "studio/StudioPrompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <ctime>
#include <limits>
#include <sstream>

namespace {

// Builds a throwaway tree of instances on disk, loads it through the real instance list and types
// a word into the server page's search field, timing each change of text together with the repaint
// it causes. The generators write the two stores of each instance, and their addresses have to
// agree, since groups are keyed by address. Services and settings must be in place before the list
// loads, and the list before the page is built. Wall time and the thread's processor time are
// gathered side by side, but only the worst wall time decides the exit code.
constexpr int instanceCount = 200;
constexpr int datServers = 20;
constexpr int extraServers = 5;
// Rounds of typing, from QUORVALE_BENCH_ROUNDS (default 5).
const int rounds = qEnvironmentVariableIntValue("QUORVALE_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("QUORVALE_BENCH_ROUNDS") : 5;

// Hands out the objects that main() owns. Both pointers start null and are set at different
// moments: the settings before the list is constructed, the list only after it has loaded.
class BenchServices : public InstanceServices {
public:
    SettingsObject* global = nullptr;
    InstanceList* list = nullptr;
    SettingsObject* settings() override { return global; }
    InstanceList* instanceList() override { return list; }
};

// Creates missing parent folders first and ends the program on a failed open or a short write, so
// no run measures an incomplete tree.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Encodes the entries as an uncompressed, big-endian NBT compound with an empty root name.
// Addresses carry the instance number, so no two instances share one: entry 3 of instance 7 is
// play3.server7.example:25565.
QByteArray serversDat(int instance)
{
    nbt::tag_list list;
    for (int i = 0; i < datServers; ++i) {
        nbt::tag_compound entry;
        entry.put("ip", nbt::value(nbt::tag_string(QStringLiteral("play%1.server%2.example:25565").arg(i).arg(instance).toStdString())));
        entry.put("name", nbt::value(nbt::tag_string(QStringLiteral("Server %1").arg(i).toStdString())));
        list.pushBack(nbt::value(std::move(entry)));
    }
    nbt::tag_compound root;
    root.put("servers", nbt::value(std::move(list)));
    std::ostringstream os;
    nbt::io::writeTag("", root, os, nbt::endian::big);
    const std::string bytes = os.str();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// Of the five extras, numbers 1 and 3 go into "Survival" and 0, 2 and 4 into "Creative". Over 200
// instances that makes 400 "Survival" rows, the few hundred that remain when the whole word is
// typed.
QByteArray features(int instance)
{
    QJsonArray extra;
    QJsonObject groups;
    for (int i = 0; i < extraServers; ++i) {
        const QString address = QStringLiteral("extra%1.server%2.example").arg(i).arg(instance);
        extra.append(QJsonObject{ { "name", QStringLiteral("Extra %1").arg(i) }, { "address", address } });
        groups.insert(address, i % 2 ? QStringLiteral("Survival") : QStringLiteral("Creative"));
    }
    // This key has to equal the address that serversDat() writes for entry 0, port included, for
    // the group to belong to that row.
    groups.insert(QStringLiteral("play0.server%1.example:25565").arg(instance), QStringLiteral("Friends"));
    return QJsonDocument(QJsonObject{ { "extraServers", extra }, { "serverGroups", groups }, { "tags", "bench" } }).toJson();
}

// Processor time of the calling thread in milliseconds. Only differences between two readings on
// the same thread mean anything.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Keeps native user-scope settings inside the temporary folder, so a run neither reads nor
    // changes the user's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
    const QString root = dir.filePath("instances");
    for (int i = 0; i < instanceCount; ++i) {
        // Three digits with leading zeros, such as inst007, keep the folders in numeric order when
        // sorted by name.
        const QString folder = root + QStringLiteral("/inst%1").arg(i, 3, 10, QChar('0'));
        writeFile(folder + "/instance.cfg", QStringLiteral("name=Instance %1\n").arg(i).toUtf8());
        writeFile(folder + "/minecraft/servers.dat", serversDat(i));
        writeFile(folder + "/.quorvale/features.json", features(i));
    }
    INISettingsObject global(dir.filePath("global.cfg"));
    global.registerSetting("ShowGameTime", true);
    global.registerSetting("RecordGameTime", true);
    BenchServices services;
    services.global = &global;
    // Installed for the rest of main(); services is declared earlier and therefore outlives it.
    InstanceServices::Scoped installed(&services);
    InstanceList list(&global, { root });
    list.setInstanceFactory(gameInstanceFactory());
    list.setGroupFilePathForTests(dir.filePath("instgroups.json"));
    list.loadList();
    services.list = &list;

    Quorvale::Studio::ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 36);
    page.resize(1100, 800);
    page.show();
    QApplication::processEvents();
    const int allRows = page.list->topLevelItemCount();

    // Each keystroke of "survival" and then each backspace back to empty: the
    // list shrinks to a few hundred rows and grows back to all of them.
    const QString word = QStringLiteral("survival");
    // Eight prefixes from "s" to "survival", then eight shorter ones down to the empty text: 16
    // changes a round, 80 samples with the default five rounds.
    QStringList texts;
    for (int i = 1; i <= word.size(); ++i)
        texts.append(word.left(i));
    for (int i = word.size() - 1; i >= 0; --i)
        texts.append(word.left(i));

    double worst = 0;
    double total = 0;
    // The GUI thread's own processor time beside the wall clock: on a loaded
    // machine the wall time also counts the waits for a free core.
    double worstCpu = 0;
    double totalCpu = 0;
    double bestEmpty = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        for (const QString& text : std::as_const(texts)) {
            QElapsedTimer timer;
            // The processor clock is read outside the wall timer on both sides, so its own cost
            // does not count as wall time.
            const double cpuStart = threadCpuMs();
            timer.start();
            page.search->setText(text);
            // repaint() paints at once, where update() would leave the painting to a later turn of
            // the event loop and outside the measurement.
            page.list->viewport()->repaint();
            const double ms = timer.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs() - cpuStart;
            worstCpu = std::max(worstCpu, cpu);
            totalCpu += cpu;
            worst = std::max(worst, ms);
            total += ms;
            // Empty text occurs once per round, as the last backspace, and brings every row back.
            // The best of these gives the cost per row: 10 ms over 5,000 rows would print as 2.0
            // us.
            if (text.isEmpty())
                bestEmpty = std::min(bestEmpty, ms);
        }
    }
    const double average = total / (rounds * texts.size());
    std::printf("server page: %d rows of %d instances; per keystroke %.2f ms on average, %.2f ms at most; "
                "all rows back %.2f ms (%.1f us per row)\n",
                allRows, instanceCount, average, worst, bestEmpty, bestEmpty * 1000 / std::max(allRows, 1));
    std::printf("GUI thread processor time per keystroke %.2f ms on average, %.2f ms at most\n",
                totalCpu / (rounds * texts.size()), worstCpu);
    const bool met = benchVerdict(worst < 50, "server page refill per search keystroke %.2f ms at most (target under 50 ms)", worst);
    return met ? 0 : 2;
}

// The shell services' speed: snapshots of a large game folder, the server
// collection over many instances and the redaction of a log tail.
//   quorvale-features-bench make-game <game folder>
//   quorvale-features-bench snapshot <game folder> <backups folder>   (prints seconds)
//   quorvale-features-bench collect <rounds>
//   quorvale-features-bench redact <rounds>

#include "BenchVerdict.h"

#include "libraries/nbt/nbt_tags.h"
#include "features/Redaction.h"
#include "features/ServerCollection.h"
#include "features/Snapshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <sstream>

namespace {

// Succeeds only if the file opens and write takes the full byte count. Opening with WriteOnly
// truncates, so a repeated run replaces files of the same name instead of adding to them.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders, so without this the open below would fail for each
    // new subfolder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Seeded with the size, so a given size yields the same bytes on each run. The size must be a
// multiple of 4, as both callers' sizes are, because only whole 32-bit words are filled and the
// buffer starts uninitialized.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    // fillRange counts quint32 elements, not bytes: 176 * 1024 bytes are 45,056 words.
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// 2,000 files, 300 MiB: 150 mod jars of 1.5 MiB, 4 worlds of 400 region and
// data files (about 70 MiB), 246 config files, the options and server list.
int makeGame(const QString& game)
{
    const QByteArray jar = randomBytes(1536 * 1024);
    for (int i = 0; i < benchSize(150, 10); ++i)
        if (!writeFile(QStringLiteral("%1/mods/mod-%2.jar").arg(game).arg(i), jar))
            return 1;
    // One buffer serves every region file, so they differ by path only. At 400 files a world takes
    // 400 * 176 KiB = 68.75 MiB.
    const QByteArray region = randomBytes(176 * 1024);
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < benchSize(400, 40); ++i)
            if (!writeFile(QStringLiteral("%1/saves/World %2/region/r.%3.0.mca").arg(game).arg(w).arg(i), region))
                return 1;
    for (int i = 0; i < 246; ++i)
        if (!writeFile(QStringLiteral("%1/config/mod-%2.toml").arg(game).arg(i), QByteArray(2048, 'c')))
            return 1;
    if (!writeFile(game + "/options.txt", QByteArray(4096, 'o')) || !writeFile(game + "/servers.dat", QByteArray(512, 's')))
        return 1;
    return 0;
}

// An empty string from createSnapshot means success. Standard output carries nothing but the
// seconds, and errors go to standard error, so a caller can parse the output as a number.
int snapshot(const QString& game, const QString& backups)
{
    QElapsedTimer timer;
    timer.start();
    const QString error = Quorvale::createSnapshot(game, backups);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%.6f\n", seconds);
    return 0;
}

// Addresses combine both numbers and so never repeat across instances: entry 7 of instance 3 is
// play7.server3.example:25565. The icons alone bring each list to 40,000 bytes.
QByteArray serversDat(int instance)
{
    nbt::tag_compound root;
    nbt::tag_list list;
    for (int i = 0; i < 20; ++i) {
        nbt::tag_compound entry;
        entry.put("ip", nbt::value(nbt::tag_string(QStringLiteral("play%1.server%2.example:25565").arg(i).arg(instance).toStdString())));
        entry.put("name", nbt::value(nbt::tag_string(QStringLiteral("Server %1").arg(i).toStdString())));
        entry.put("icon", nbt::value(nbt::tag_string(std::string(2000, 'A'))));
        list.pushBack(nbt::value(std::move(entry)));
    }
    root.put("servers", nbt::value(std::move(list)));
    std::ostringstream os;
    nbt::io::writeTag("", root, os, nbt::endian::big);
    const std::string bytes = os.str();
    // The length is passed explicitly because binary NBT holds zero bytes, at which a plain C
    // string conversion would stop.
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// Building the 200 instance folders is not timed. Returns 1 if a file can't be written and 2 if
// the time or the count misses its target.
int collect(int rounds)
{
    QTemporaryDir dir;
    QStringList roots;
    for (int i = 0; i < 200; ++i) {
        const QString root = dir.filePath(QStringLiteral("instances/i%1").arg(i));
        // These five addresses are the same in every instance, so the expected 200 * (20 + 5) =
        // 5,000 entries also requires that repeats across instances are kept.
        QJsonArray extra;
        for (int e = 0; e < 5; ++e)
            extra.append(QJsonObject{ { "name", QStringLiteral("Extra %1").arg(e) }, { "address", QStringLiteral("extra%1.example").arg(e) } });
        if (!writeFile(root + "/minecraft/servers.dat", serversDat(i)) ||
            !writeFile(root + "/.quorvale/features.json", QJsonDocument(QJsonObject{ { "extraServers", extra } }).toJson()))
            return 1;
        roots.append(root);
    }
    qint64 best = -1;
    qsizetype count = 0;
    // One extra pass makes up for the discarded first one: 5 rounds run six passes and time five.
    for (int r = 0; r < rounds + 1; ++r) {
        QElapsedTimer timer;
        timer.start();
        // A new list each round keeps the count to a single pass; entries would otherwise pile up.
        QList<Quorvale::Features::ServerEntry> entries;
        for (int i = 0; i < roots.size(); ++i)
            Quorvale::Features::collectInstanceServers(roots[i] + "/minecraft", roots[i], QStringLiteral("i%1").arg(i), entries);
        const qint64 took = timer.nsecsElapsed();
        count = entries.size();
        if (r > 0 && (best < 0 || took < best))  // the first round warms the caches
            best = took;
    }
    const double ms = double(best) / 1e6;
    std::printf("collected %lld servers of 200 instances in %.2f ms (%.1f us per instance)\n", qlonglong(count), ms, ms * 1000 / 200);
    return benchVerdict(ms < 40 && count == 200 * 25, "collectServers warm %.2f ms (target: under 40 ms)", ms) ? 0 : 2;
}

int redact(int rounds)
{
    QByteArray log;
    const QByteArray line = "[12:00:01] [Render thread/INFO]: Loaded 123 mods from /home/player/.minecraft/mods, token abc\n";
    while (log.size() < 448 * 1024)
        log += line;
    // A single unbroken 64 KiB line tops the text up to just over 512 KiB, so very long lines are
    // measured as well as ordinary ones.
    log += QByteArray(64 * 1024, 'x') + "\n";
    const QString text = QString::fromUtf8(log);
    qint64 best = -1;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        const QString out = Quorvale::Features::redact(text);
        const qint64 took = timer.nsecsElapsed();
        // Empty output is a failure, so a redaction that drops the text can't pass as a fast one.
        if (out.isEmpty())
            return 1;
        if (best < 0 || took < best)
            best = took;
    }
    const double ms = double(best) / 1e6;
    const double mib = double(log.size()) / (1024.0 * 1024.0);
    std::printf("redact %.0f KiB in %.2f ms (%.1f MiB/s)\n", mib * 1024, ms, mib / (ms / 1000));
    return benchVerdict(ms < 100, "redact of a 512 KiB tail %.2f ms (target: under 100 ms)", ms) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // value() yields an empty string when no argument is given, which matches no mode and falls
    // through to the usage text.
    const QString mode = args.value(1);
    // The size includes the program name, so 3 means one folder.
    if (mode == "make-game" && args.size() == 3)
        return makeGame(args[2]);
    if (mode == "snapshot" && args.size() == 4)
        return snapshot(args[2], args[3]);
    if (mode == "collect")
        return collect(args.value(2, "5").toInt());
    if (mode == "redact")
        return redact(args.value(2, "5").toInt());
    std::fprintf(stderr, "usage: quorvale-features-bench make-game DIR | snapshot GAME BACKUPS | collect [ROUNDS] | redact [ROUNDS]\n");
    return 1;
}

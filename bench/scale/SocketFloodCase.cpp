// The single-instance socket with 1,000 idle connections while the first copy
// of the real program starts (a data folder of its own, the tests' isolated
// environment, offscreen, an open-file limit of 1,024, soft and hard): the
// benchmark opens the connections as soon as the socket is there and holds
// them. Then, with the connections still held:
// - the first copy still runs five seconds after they were opened;
// - its settings file was saved as in the same start without connections
//   (the same-run reference: changed or not, the same as there);
// - a real second copy started on the same data folder hands over to it and
//   ends with success within 30 s.
// Best of ROUNDS (default 3) for the number of connections that got through;
// every round must hold.
#include "BenchVerdict.h"
#include "ScaleBench.h"
#include "ScaleWindows.h"

#include <QCryptographicHash>
#include <QLocalSocket>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int connectionCount = benchSize(1000, 100);
const int holdMs = benchSize(5000, 1000);

bool makeDataFolder(const QString& data)
{
    return ScaleBench::writeLauncherSettings(data) && QDir().mkpath(data + "/instances");
}

// The sockets in the runtime folder.
QStringList sockets(const QString& runtime)
{
    QStringList found;
    for (const QString& name : QDir(runtime).entryList(QDir::System | QDir::Files)) {
        struct stat info {};
        const QString path = QDir(runtime).filePath(name);
        if (::stat(path.toLocal8Bit().constData(), &info) == 0 && S_ISSOCK(info.st_mode))
            found << path;
    }
    return found;
}

// The socket the first copy listens on, once it is there.
QString waitForSocket(const QString& runtime)
{
    QStringList found;
    GuiBench::waitUntil([&] { return !(found = sockets(runtime)).isEmpty(); }, 60000);
    return found.value(0);
}

QByteArray digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

struct Outcome {
    bool started = false;
    int connected = 0;
    int stillOpen = 0;
    bool lives = false;
    bool settingsChanged = false;
    bool handedOver = false;
};

// The program as its main runs it, on a machine whose open-file limit is
// 1,024, soft and hard: Qt raises the soft limit to the hard one at start, so
// a higher hard limit would hide what a full table does.
void startProgram(QProcess& process, const QProcessEnvironment& env, const QStringList& arguments)
{
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            limit.rlim_cur = limit.rlim_max = std::min<rlim_t>(1024, limit.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
    process.start(QCoreApplication::applicationFilePath(), arguments);
}

// One start of the first copy with `connections` idle connections held.
Outcome start(const QString& home, const QString& data, int connections)
{
    Outcome outcome;
    const auto env = ScaleBench::isolatedEnvironment(home);
    if (!env)
        return outcome;
    const QString settings = data + "/quorvale-launcher.cfg";
    const QByteArray before = digest(settings);
    // A copy ended by a signal leaves its socket behind.
    const QString runtime = QDir(home).filePath("runtime");
    for (const QString& stale : sockets(runtime))
        QFile::remove(stale);
    QProcess first;
    startProgram(first, *env, { "--run-window", data });
    const QString socket = waitForSocket(runtime);
    outcome.started = !socket.isEmpty();
    std::vector<std::unique_ptr<QLocalSocket>> held;
    for (int n = 0; outcome.started && n < connections; ++n) {
        held.push_back(std::make_unique<QLocalSocket>());
        held.back()->connectToServer(socket);
    }
    const auto settled = [&held] {
        for (const auto& one : held)
            if (one->state() == QLocalSocket::ConnectingState)
                return false;
        return true;
    };
    GuiBench::waitUntil(settled, 30000);
    for (const auto& one : held)
        outcome.connected += one->state() == QLocalSocket::ConnectedState ? 1 : 0;
    ScaleWindows::quiet(holdMs);
    for (const auto& one : held)
        outcome.stillOpen += one->state() == QLocalSocket::ConnectedState ? 1 : 0;
    outcome.lives = outcome.started && first.state() == QProcess::Running;

    QProcess second;
    startProgram(second, *env, { "--second", data });
    outcome.handedOver = second.waitForFinished(30000) && second.exitStatus() == QProcess::NormalExit &&
                         second.exitCode() == 0 && first.state() == QProcess::Running;
    outcome.settingsChanged = digest(settings) != before;
    held.clear();
    first.terminate();
    if (!first.waitForFinished(30000))
        first.kill();
    first.waitForFinished();
    if (!outcome.lives)
        std::fputs(first.readAllStandardError().right(4000).constData(), stderr);
    return outcome;
}

}  // namespace

int main(int argc, char** argv)
{
    // A second copy: success when it handed its arguments to the first.
    if (argc == 3 && qstrcmp(argv[1], "--second") == 0) {
        QByteArray dirOption("--dir"), dirValue(argv[2]);
        char* second[] = { argv[0], dirOption.data(), dirValue.data(), nullptr };
        int secondCount = 3;
        Application app(secondCount, second);
        return app.status() == Application::Succeeded ? 0 : 1;
    }
    // Room for the benchmark's own end of the connections.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    QList<double> connected, stillOpen;
    bool lived = true, saved = true, handed = true, bareHanded = true;
    const auto round = [&](int number, const QString& home, const QString& data) {
        // The reference starts on a data folder of its own, as fresh as the other.
        const QString bareData = data + "-bare";
        if (!makeDataFolder(bareData))
            return false;
        const Outcome bare = start(home, bareData, 0);
        const Outcome flooded = start(home, data, connectionCount);
        if (!bare.started || !flooded.started)
            return false;
        std::printf("round %d: %d of %d connections made, %d still open after %d s; %s, settings %s (without connections %s), second copy "
                    "%s (without connections %s)\n",
                    number, flooded.connected, connectionCount, flooded.stillOpen, holdMs / 1000, flooded.lives ? "lives" : "DIED",
                    flooded.settingsChanged ? "saved" : "unchanged", bare.settingsChanged ? "saved" : "unchanged",
                    flooded.handedOver ? "handed over" : "did NOT hand over", bare.handedOver ? "handed over" : "did not");
        connected << flooded.connected;
        stillOpen << flooded.stillOpen;
        lived &= flooded.lives;
        saved &= flooded.settingsChanged == bare.settingsChanged;
        handed &= flooded.handedOver;
        bareHanded &= bare.handedOver;
        return true;
    };
    const auto runFirst = [](char* program, const QString& data) {
        return ScaleWindows::inProgram(program, data, {}, [](Application& app) { return app.exec(); });
    };
    return ScaleWindows::caseMain(argc, argv, runFirst, makeDataFolder, round, [&] {
        bool met = true;
        met &= benchVerdict(lived,
                            "single-instance socket, %d idle connections during start-up: the program %s %d s later "
                            "(at most %.0f connections made, %.0f still open; target: lives)",
                            connectionCount, lived ? "lives" : "died", holdMs / 1000, ScaleBench::worst(connected),
                            ScaleBench::worst(stillOpen));
        met &= benchVerdict(saved, "single-instance socket, %d connections: settings saved as without them (target: the same)",
                            connectionCount);
        met &= benchVerdict(handed && bareHanded,
                            "single-instance socket, %d connections: a second copy hands over %s, without them %s "
                            "(target: both within 30 s)",
                            connectionCount, handed ? "yes" : "no", bareHanded ? "yes" : "no");
        return met;
    });
}

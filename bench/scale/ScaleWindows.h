#pragma once

// What the cases of bench/scale share on the GUI thread: a case's main,
// settling the real program's start, counting paints, timing a view to its
// first answering paint and scrolling it a page per frame under the tick probe.

#include "HeartbeatProbe.h"
#include "ScaleBench.h"
#include "TickGapProbe.h"

#include "application/Application.h"
#include "application/LocalTimeZone.h"
#include "ui/instance/InstanceWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace ScaleWindows {

constexpr int settleMs = 2000;
constexpr int quietMs = 500;

// Waits for a quiet stretch after the work, so that late work counts too.
inline void quiet(int ms = quietMs)
{
    QElapsedTimer clock;
    clock.start();
    GuiBench::waitUntil([&clock, ms] { return clock.elapsed() >= ms; }, ms * 2);
}

// Lets the start's own work end; offline, the component update ends in a box the user closes.
inline void settleStart()
{
    QElapsedTimer clock;
    clock.start();
    GuiBench::waitUntil([&clock] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) && top->isVisible())
                top->close();
        return clock.elapsed() >= settleMs;
    }, settleMs * 2);
}

// The shown top-level window of type T, waited for.
template<typename T>
T* waitForWindow(int timeoutMs = 60000)
{
    T* window = nullptr;
    GuiBench::waitUntil([&window] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<T*>(top); found && found->isVisible())
                window = found;
        return window != nullptr;
    }, timeoutMs);
    return window;
}

// The instance window the program was started with, once the start has settled.
inline InstanceWindow* settledInstanceWindow()
{
    auto* window = waitForWindow<InstanceWindow>();
    settleStart();
    return window;
}

// Runs body in the real program, `program --dir <data>` and then `arguments`,
// as its main would; 1 when the program did not start.
inline int inProgram(char* program, const QString& data, const QStringList& arguments,
                     const std::function<int(Application&)>& body)
{
    LocalTimeZone::nameProcessZone();
    QList<QByteArray> words{ QByteArray(program), QByteArray("--dir"), data.toLocal8Bit() };
    for (const QString& argument : arguments)
        words << argument.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = int(words.size());
    Application app(argc, argv.data());
    if (app.status() != Application::Initialized) {
        std::fprintf(stderr, "the program did not start (status %d)\n", int(app.status()));
        return 1;
    }
    return body(app);
}

// Counts the paints of a widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Turns the event loop until filled() holds, the widget has painted after it
// and the GUI thread has answered a posted event; false when any took longer
// than timeoutMs.
inline bool waitForAnsweringPaint(QWidget* widget, const std::function<bool()>& filled, int timeoutMs = 60000)
{
    PaintCount painted(widget);
    bool ok = GuiBench::waitUntil(filled, timeoutMs);
    const int paintsBefore = painted.paints;
    ok = GuiBench::waitUntil([&] { return painted.paints > paintsBefore; }, timeoutMs) && ok;
    bool answered = false;
    QTimer::singleShot(0, [&answered] { answered = true; });
    return GuiBench::waitUntil([&answered] { return answered; }, timeoutMs) && ok;
}

// Scrolls the view from top to bottom half a page per 16 ms frame; the longest
// gap between 10 ms ticks meanwhile, or a negative number when it did not reach the end.
inline double scrollGap(QAbstractItemView* view, int timeoutMs = 120000)
{
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    TickGapProbe ticks;
    ticks.start();
    QTimer scroll;
    scroll.setInterval(16);
    QObject::connect(&scroll, &QTimer::timeout, [view, bar] {
        bar->setValue(std::min(bar->maximum(), bar->value() + std::max(1, view->viewport()->height() / 2)));
    });
    scroll.start();
    const bool ended = GuiBench::waitUntil([bar] { return bar->value() >= bar->maximum(); }, timeoutMs);
    scroll.stop();
    quiet(100);
    const double gap = ticks.stop();
    return ended ? gap : -1;
}

// A case's main: "--run-window <data folder>" is one round in the real
// program (runWindow, in the process runIsolated starts); otherwise, offscreen,
// ROUNDS rounds, each on a data folder made by makeData in a home of its own,
// measured by round(number, home, data), then verdicts() for the exit status
// (2 when a target is missed, 1 when a round failed).
inline int caseMain(int argc, char** argv, int (*runWindow)(char*, const QString&),
                    const std::function<bool(const QString&)>& makeData,
                    const std::function<bool(int, const QString&, const QString&)>& round,
                    const std::function<bool()>& verdicts)
{
    if (argc == 3 && qstrcmp(argv[1], "--run-window") == 0)
        return runWindow(argv[0], QString::fromLocal8Bit(argv[2]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GuiBench::quietLogs();
    for (int number = 1; number <= ScaleBench::rounds(); ++number) {
        QTemporaryDir home;
        const QString data = QDir(home.path()).filePath("data");
        if (!makeData(data)) {
            std::fprintf(stderr, "cannot write the data folder\n");
            return 1;
        }
        if (!round(number, home.path(), data)) {
            std::fprintf(stderr, "round %d failed\n", number);
            return 1;
        }
    }
    return verdicts() ? 0 : 2;
}

}  // namespace ScaleWindows

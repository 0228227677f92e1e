// The instance grid at 1280 x 800 over 1,000 instances: first sort, a search
// keystroke (filter, relayout, repaint), a resize that changes the column
// count and one scroll step's repaint; best of 5. Runs once with 10 groups
// (100 favourites with tags, 50 covers) and once with a single group.

#include "BenchVerdict.h"

#include "core/settings/INISettingsObject.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "ui/instanceview/InstanceProxyModel.h"
#include "ui/instanceview/InstanceView.h"
#include "ui/instanceview/ListViewDelegate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// The limits in runScenario are fixed milliseconds and do not scale with this count; the
// per-instance figures divide by it.
const int instanceCount = benchSize(1000, 200);
const int rounds = benchSize(5, 1);

// Holds a borrowed pointer: settings() returns null until runScenario points global at its own
// settings object, which must outlive this one.
class BenchServices : public InstanceServices {
public:
    SettingsObject* global = nullptr;
    SettingsObject* settings() override { return global; }
};

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Runs prepare outside the timer and measured inside it, and keeps the smallest time in
// milliseconds, so rounds slowed by other work on the machine drop out. State left by one round
// carries into the next, so prepare has to undo whatever would make a second measurement cheaper.
double bestOf(const std::function<void()>& prepare, const std::function<void()>& measured)
{
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        measured();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

bool runScenario(const QString& label, int groupCount)
{
    // Declared first so that it is destroyed last: the folder is removed only after the view, list
    // and settings that use files in it are gone.
    QTemporaryDir dir;
    const QString root = dir.filePath("instances");
    QImage cover(600, 100, QImage::Format_RGB32);
    cover.fill(QColor(40, 60, 120));
    for (int i = 0; i < instanceCount; ++i) {
        // The number is padded to four digits, so 7 gives inst0007 and the folder names sort in
        // number order.
        const QString folder = root + QStringLiteral("/inst%1").arg(i, 4, 10, QChar('0'));
        writeFile(folder + "/instance.cfg", QStringLiteral("name=Instance %1\n").arg(i).toUtf8());
        // With 1,000 instances this picks 100 of them. The cover test below picks 50, and as
        // multiples of 20 are also multiples of 10, each instance with a cover is a favourite too.
        if (i % 10 == 0)
            writeFile(folder + "/.quorvale/features.json",
                      QStringLiteral(R"({"favorite": true, "tags": "tag%1 survival"})").arg(i).toUtf8());
        if (i % 20 == 0) {
            QDir().mkpath(folder + "/.quorvale");
            cover.save(folder + "/.quorvale/cover.png");
        }
    }
    INISettingsObject global(dir.filePath("global.cfg"));
    for (const char* key : { "PreLoadCommand", "PreLaunchCommand", "WrapperCommand", "PostExitCommand" })
        global.registerSetting(key, QString());
    global.registerSetting("ShowGameTime", true);
    global.registerSetting("RecordGameTime", true);
    global.registerSetting("InstSortMode", QStringLiteral("Name"));
    BenchServices services;
    services.global = &global;
    // Its place matters: destruction runs in reverse, so this goes after the view, proxy and list,
    // and before the services it points to.
    InstanceServices::Scoped installed(&services);

    InstanceList list(&global, { root });
    list.setGroupFilePathForTests(dir.filePath("instgroups.json"));
    list.loadList();
    // Groups are dealt out in turn once the list is loaded: with 10 groups, instances 0, 10 and 20
    // share "Group 0"; with one group everything lands there. groupCount must not be zero.
    for (int i = 0; i < list.count(); ++i)
        list.setInstanceGroup(list.at(i)->id(), QStringLiteral("Group %1").arg(i % groupCount));

    std::unique_ptr<InstanceProxyModel> proxy;
    // Each round gets a new proxy, so no earlier mapping or order shortens the sort. The old proxy
    // is destroyed in prepare, outside the timing, and the last one stays alive to feed the view
    // below.
    const double sortMs = bestOf([&] { proxy = std::make_unique<InstanceProxyModel>(InstanceProxyModel::Services{ &services }); },
                                 [&] {
                                     proxy->setSourceModel(&list);
                                     proxy->sort(0);
                                 });

    // The view does not take ownership of its delegate or model, so both are declared before it
    // and outlive it.
    ListViewDelegate delegate;
    delegate.cardMode = true;
    InstanceView view({ &services, nullptr });
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setItemDelegate(&delegate);
    view.setModel(proxy.get());
    view.resize(1280, 800);
    view.show();
    // Lets the events queued by show() run now, so the first display is not charged to the
    // keystroke measurement.
    QApplication::processEvents();

    // Clearing the filter first makes each round a real change; otherwise later rounds would set a
    // filter that is already in place. The result of groupNameAt is unused: the call is the
    // relayout step between filtering and painting.
    const double keystrokeMs = bestOf([&] { proxy->setFilterFixedString(QString()); view.groupNameAt({}); },
                                      [&] {
                                          // Of the names "Instance 0" to "Instance 999", 271
                                          // contain a 5, so a good part of the grid stays to be
                                          // laid out again.
                                          proxy->setFilterFixedString(QStringLiteral("5"));
                                          view.groupNameAt({});
                                          // repaint() paints before it returns, so the cost falls
                                          // inside the timer; update() would only queue it.
                                          view.viewport()->repaint();
                                      });
    // The last round left the "5" filter set; it is cleared so that resizing and scrolling work on
    // all instances.
    proxy->setFilterFixedString(QString());
    view.groupNameAt({});

    bool narrow = false;
    const double resizeMs = bestOf([] {},
                                   [&] {
                                       // Flipping the width makes every round a true resize: 1280
                                       // to 700, then 700 back to 1280. The best time can come
                                       // from either direction.
                                       narrow = !narrow;
                                       view.resize(narrow ? 700 : 1280, 800);
                                       view.viewport()->repaint();
                                   });

    QScrollBar* bar = view.verticalScrollBar();
    // Each round starts from the middle of the range, already painted, so the timed part is one
    // step and its repaint, with room left to move.
    const double scrollMs = bestOf([&] { bar->setValue(bar->maximum() / 2); view.viewport()->repaint(); },
                                   [&] {
                                       bar->setValue(bar->value() + bar->singleStep());
                                       view.viewport()->repaint();
                                   });

    std::printf("%s: sort %.2f ms (%.1f us/instance), keystroke %.2f ms (%.1f us/instance), resize %.2f ms, "
                "scroll step %.2f ms\n",
                qPrintable(label), sortMs, sortMs * 1000 / instanceCount, keystrokeMs,
                keystrokeMs * 1000 / instanceCount, resizeMs, scrollMs);
    // &= does not short-circuit, so a missed target does not stop the later verdicts from being
    // reported. The resize time is printed but has no target.
    bool met = true;
    met &= benchVerdict(sortMs < 50, "%s first sort %.2f ms (target under 50 ms)", qPrintable(label), sortMs);
    met &= benchVerdict(keystrokeMs < 30, "%s search keystroke %.2f ms (target under 30 ms)", qPrintable(label),
                        keystrokeMs);
    met &= benchVerdict(scrollMs < 8, "%s scroll step repaint %.2f ms (target under 8 ms)", qPrintable(label),
                        scrollMs);
    return met;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, because the platform plugin is chosen there;
    // no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    // Sends user-scope native settings to a temporary folder, so the run neither reads nor changes
    // the user's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    bool met = runScenario(QStringLiteral("10 groups"), 10);
    // The second scenario runs even if the first missed a target; the exit code is 2 if either
    // did.
    met &= runScenario(QStringLiteral("1 group"), 1);
    return met ? 0 : 2;
}

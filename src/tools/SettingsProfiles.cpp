/*
 * Saves a game folder's options and config as named profile folders, copies a chosen profile back,
 * and turns CSV frame time captures into text records. The file work runs in runBusy jobs that
 * work on paths captured as strings; a profile job returns an empty string for success or else the
 * reason, which the completion callback shows. Applying a profile first goes through
 * backupInstance and continues only when that reports a written snapshot. Importing a capture
 * appends to the same benchmarks.txt that loadBenchmarkResults shows.
 */
#include "tools/SettingsProfiles.h"

#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "features/FrameTimeReader.h"
#include "features/Snapshots.h"
#include "tools/SnapshotTools.h"
#include "tools/ToolRunner.h"
#include "ui/FileChooser.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>

#include <memory>

namespace Quorvale {

namespace {

// In bytes, 64 * 1024 * 1024; a capture of exactly this size is still read.
constexpr qint64 kCaptureLimit = 67108864;

// QFileInfo::isDir follows links, so a link to a folder looks like a plain folder unless this is
// asked as well. Shortcuts and junctions are the Windows forms.
bool isLink(const QFileInfo& info)
{
    return info.isSymLink() || info.isShortcut() || info.isJunction();
}

}  // namespace

QString profilesFolder(MinecraftInstance* instance)
{
    return instance->instanceRoot() + QStringLiteral("/.quorvale/profiles");
}

QString profileName(const QString& typed)
{
    const QString name = typed.trimmed();
    // The name becomes one path component below the profiles folder, so separators and the two dot
    // names are refused. "  PvP  " gives "PvP", while "a/b", ".." and a name of 61 UTF-16 units
    // give an empty string, which saveProfile takes as nothing to save.
    if (name.isEmpty() || name.size() > 60 || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

void refreshProfileList(QListWidget* list, const QString& folder)
{
    list->clear();
    // Hidden folders are included because profileName accepts a name such as ".pvp", which would
    // otherwise be saved but not listed on Unix.
    list->addItems(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted));
}

void saveProfile(QWidget* parent, MinecraftInstance* instance, const QString& folder, QListWidget* list)
{
    if (!instance || instance->isRunning())
        return;
    auto* prompt = new QInputDialog(parent);
    prompt->setObjectName(QStringLiteral("quorvaleProfileName"));
    prompt->setWindowTitle(QStringLiteral("Profile name"));
    prompt->setLabelText(QStringLiteral("Name (letters, numbers, spaces)"));
    prompt->setTextValue(QString());
    const QString gameRoot = instance->gameRoot();
    // The answer acts on the list's window; the instance is checked again.
    openGuardedDialog(prompt, list, [prompt, parent, guard = QPointer(instance), gameRoot, folder, list](int result) {
        if (result != QDialog::Accepted || !guard || guard->isRunning())
            return;
        const QString name = profileName(prompt->textValue());
        if (name.isEmpty())
            return;
        const QString profileDir = folder + QLatin1Char('/') + name;
        // exists() follows links and is false for a dangling one, so the link itself is asked
        // about too. saveProfileFiles relies on this check: it expects a new folder and removes
        // the whole of it on an error.
        if (QFileInfo(profileDir).exists() || QFileInfo(profileDir).isSymLink()) {
            showSummary(parent, QStringLiteral("Profile already exists"), QStringLiteral("Choose a new name to keep the existing profile."));
            return;
        }
        runBusy(
            parent, QStringLiteral("Saving PvP profile"),
            [gameRoot, profileDir](std::stop_token stop) { return saveProfileFiles(gameRoot, profileDir, stop); },
            [parent, folder, list = QPointer(list)](const BusyOutcome& outcome) {
                // A cancelled save leaves nothing behind to report.
                if (!outcome.text.isEmpty() && !outcome.cancelled)
                    showSummary(parent, QStringLiteral("Profile save failed"), outcome.text);
                // Runs after a failure or a cancel as well, so the list shows what is really on
                // disk.
                if (list)
                    refreshProfileList(list, folder);
            });
    }, {});
}

QString saveProfileFiles(const QString& gameRoot, const QString& profileDir, std::stop_token stop)
{
    QDir().mkpath(profileDir);
    const QString error = [&]() -> QString {
        const QFileInfo options(gameRoot + QStringLiteral("/options.txt"));
        // QFile::copy does not overwrite, which is enough in a new folder. A game without
        // options.txt yet is no error: the profile then has none, and applying it leaves the
        // game's options alone.
        if (options.exists() && !QFile::copy(options.filePath(), profileDir + QStringLiteral("/options.txt")))
            return QStringLiteral("Cannot save options.");
        const QFileInfo config(gameRoot + QStringLiteral("/config"));
        // A link goes to copyTree even when isDir is false, as it is for a dangling link;
        // otherwise that config would be left out as if the game had none.
        if (isLink(config) || config.isDir())
            return copyTree(config.filePath(), profileDir + QStringLiteral("/config"), stop);
        return {};
    }();
    // The folder is new: a half-written profile would be listed as one.
    if (!error.isEmpty())
        QDir(profileDir).removeRecursively();
    return error;
}

void applySelectedProfile(ShellServices* shell, QWidget* parent, MinecraftInstance* instance, QListWidget* list, const QString& folder)
{
    // A list can keep a current item after its selection is cleared, so both are required before
    // anything is replaced.
    if (!list->currentItem() || !list->currentItem()->isSelected())
        return;
    const QString profileDir = folder + QLatin1Char('/') + list->currentItem()->text();
    // The profile path is built before the snapshot starts, so a later change of selection does
    // not alter what is applied. The instance may be closed or launched while the snapshot is
    // written, hence the second check in the callback.
    backupInstance(shell, parent, instance, [parent, profileDir, guard = QPointer(instance)](bool written) {
        if (!written || !guard || guard->isRunning())
            return;
        runBusy(
            parent, QStringLiteral("Applying profile"),
            [profileDir, gameRoot = guard->gameRoot()](std::stop_token stop) { return applyProfileFiles(profileDir, gameRoot, stop); },
            [parent](const BusyOutcome& outcome) {
                if (!outcome.text.isEmpty())
                    showSummary(parent, QStringLiteral("Profile failed"), outcome.text);
                else
                    showSummary(parent, QStringLiteral("Profile applied"), QStringLiteral("Settings are ready for your next launch."));
            });
    });
}

// Options are replaced first, then config. An error in the config step leaves the new options in
// place; the snapshot applySelectedProfile takes beforehand holds the earlier state.
QString applyProfileFiles(const QString& profileDir, const QString& gameRoot, std::stop_token stop)
{
    const QString sourceOptions = profileDir + QStringLiteral("/options.txt");
    if (QFileInfo::exists(sourceOptions)) {
        const QString target = gameRoot + QStringLiteral("/options.txt");
        if (QFileInfo(target).isSymLink())
            return QStringLiteral("Options is a symbolic link.");
        QFile source(sourceOptions);
        if (!source.open(QIODevice::ReadOnly))
            return QStringLiteral("Cannot read or write options.");
        // The full error goes to the log. The user sees it only when it tells of a full disk,
        // which they can act on; other failures get the short text.
        if (const auto saved = FS::saveFile(target, source.readAll()); !saved) {
            qWarning().noquote() << saved.error();
            return FS::saysDiskFull(saved.error()) ? saved.error() : QStringLiteral("Cannot save options.");
        }
    }
    const QFileInfo sourceConfig(profileDir + QStringLiteral("/config"));
    if (isLink(sourceConfig) || sourceConfig.isDir()) {
        // The copy is completed beside the live config before that is touched, so a failed or
        // stopped copy leaves the game's settings as they were. Being in the same folder also lets
        // the last step be a rename instead of a second copy.
        const QString staging = gameRoot + QStringLiteral("/config.quorvale-profile");
        if (QFileInfo(staging).exists() || QFileInfo(staging).isSymLink())
            return QStringLiteral("A profile staging folder already exists.");
        if (const QString error = copyTree(sourceConfig.filePath(), staging, stop); !error.isEmpty()) {
            // Left behind, the staging copy would refuse every later apply.
            QDir(staging).removeRecursively();
            return error;
        }
        const QString target = gameRoot + QStringLiteral("/config");
        const QFileInfo targetInfo(target);
        if (isLink(targetInfo))
            return QStringLiteral("Cannot replace config.");
        // QDir::rename does not replace an existing folder, so the old config has to be gone
        // before the staged one can take its name.
        if (targetInfo.exists() && !QDir(target).removeRecursively())
            return QStringLiteral("Cannot replace config.");
        if (!QDir().rename(staging, target))
            return QStringLiteral("Cannot activate config.");
    }
    return {};
}

QString benchmarkRecord(const QString& fileName, const FrameTimeStats& stats)
{
    // Numbers are written with one decimal and a point whatever the locale, so 143.26 becomes
    // "143.3". The "%" in "1% low" is followed by a space and is not taken as a place marker.
    return QStringLiteral("%1\nSamples: %2\nAverage FPS: %3\n1% low FPS: %4\nCaptured duration: %5 seconds\n")
        // One call: a "%2" in the file name stays as it is.
        .arg(fileName, QString::number(stats.sampleCount), QString::number(stats.averageFps, 'f', 1),
             QString::number(stats.onePercentLowFps, 'f', 1), QString::number(stats.durationSeconds, 'f', 1));
}

void importFrameTimeFile(QWidget* parent, MinecraftInstance* instance, QPlainTextEdit* view, const QString& path)
{
    enum class Outcome { Ignored, TooFew, Summarised };
    // The job's returned text stays empty on every path, so its result travels through these two
    // shared objects, which live as long as either lambda. Ignored is the starting value, so a
    // file that cannot be opened or is too large ends without a message.
    auto outcome = std::make_shared<Outcome>(Outcome::Ignored);
    auto stats = std::make_shared<FrameTimeStats>();
    const auto read = [path, outcome, stats] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kCaptureLimit)
            return QString();
        // A line at a time, so a large capture is never held whole.
        FrameTimeReader reader;
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            // Only a read error gives nothing before the end.
            if (line.isEmpty())
                break;
            // The file is opened without text translation, so only the line feed goes here:
            // "16.6\r\n" reaches the reader as "16.6\r".
            if (line.endsWith('\n'))
                line.chop(1);
            reader.addLine(QString::fromUtf8(line));
        }
        *stats = reader.result();
        *outcome = stats->valid ? Outcome::Summarised : Outcome::TooFew;
        return QString();
    };
    // Copied now so that the completion callback needs no instance pointer.
    const QString instanceRoot = instance->instanceRoot();
    runBusy(parent, QStringLiteral("Reading frame times"), read,
            [outcome, stats, path, instanceRoot, view = QPointer(view)](const BusyOutcome& done) {
                // Cancelled, the read may still be filling what it shares.
                if (done.cancelled || *outcome == Outcome::Ignored || !view)
                    return;
                if (*outcome == Outcome::TooFew) {
                    // This replaces the view's text, whereas a good record is added below what is
                    // already there.
                    view->setPlainText(QStringLiteral("Need at least 100 positive samples and a frametime_ms column."));
                    return;
                }
                const QString record = benchmarkRecord(QFileInfo(path).fileName(), *stats);
                // The record is shown before it is stored, so a failed write still leaves the
                // result on screen and is only logged.
                view->appendPlainText(record);
                // Through the save path: a full disk keeps the old records whole.
                if (const auto added = FS::appendSafe(instanceRoot + QStringLiteral("/.quorvale/benchmarks.txt"),
                                                      record.toUtf8());
                    !added)
                    qWarning().noquote() << added.error();
            });
}

void importFrameTimes(FileChooser* chooser, QWidget* parent, MinecraftInstance* instance, QPlainTextEdit* view)
{
    // The view may be closed while the chooser is open; the guard then turns null and the choice
    // is dropped. Of several files only the first is imported.
    QPointer<QPlainTextEdit> guard(view);
    chooser->chooseFiles(parent, QStringLiteral("Measured frame times"), QString(), QStringLiteral("CSV (*.csv)"), view,
                         [parent, instance, guard](const QStringList& files) {
                             if (!files.isEmpty() && guard)
                                 importFrameTimeFile(parent, instance, guard, files.first());
                         });
}

void loadBenchmarkResults(MinecraftInstance* instance, QPlainTextEdit* view)
{
    showTail(view, instance->instanceRoot() + QStringLiteral("/.quorvale/benchmarks.txt"), instance->instanceRoot());
}

}  // namespace Quorvale

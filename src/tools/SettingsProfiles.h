#pragma once

#include "features/FrameTimes.h"

#include <QString>

#include <stop_token>

class FileChooser;
class MinecraftInstance;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace Quorvale {

class ShellServices;

// The instance's ".quorvale/profiles" folder.
QString profilesFolder(MinecraftInstance* instance);

// A typed profile name, trimmed; empty when it is not usable as a folder name.
QString profileName(const QString& typed);

// Fills the list with the profile folder names in directory order.
void refreshProfileList(QListWidget* list, const QString& folder);

// Asks for a name and saves the game's "options.txt" and "config" as a new
// profile behind the busy window, then refreshes the list.
void saveProfile(QWidget* parent, MinecraftInstance* instance, const QString& folder, QListWidget* list);

// Takes a safety snapshot and applies the selected profile.
void applySelectedProfile(ShellServices* shell, QWidget* parent, MinecraftInstance* instance, QListWidget* list, const QString& folder);

// The worker jobs of the two above; empty on success, else the reason.
QString saveProfileFiles(const QString& gameRoot, const QString& profileDir, std::stop_token stop = {});
QString applyProfileFiles(const QString& profileDir, const QString& gameRoot, std::stop_token stop = {});

// The results file record of one capture.
QString benchmarkRecord(const QString& fileName, const FrameTimeStats& stats);

// Reads and summarises a CSV capture on a worker behind the busy window, shows
// the record and appends it to the instance's "benchmarks.txt".
void importFrameTimeFile(QWidget* parent, MinecraftInstance* instance, QPlainTextEdit* view, const QString& path);

// Asks for a capture and imports it.
void importFrameTimes(FileChooser* chooser, QWidget* parent, MinecraftInstance* instance, QPlainTextEdit* view);

// Shows the end of the instance's "benchmarks.txt", read on a worker.
void loadBenchmarkResults(MinecraftInstance* instance, QPlainTextEdit* view);

}  // namespace Quorvale

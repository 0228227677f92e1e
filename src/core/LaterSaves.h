#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

class QObject;

namespace FS {

// Saves asked from the GUI thread and written on the worker pool, so that the
// thread never waits for the disk's sync. One path is written by one worker at
// a time, in the order asked; a save asked while an earlier one of the same
// path has not started yet takes its place (a file only needs its latest
// content), and the replaced save's answer is the one that replaced it.
// done(saved) runs on context's thread once the save has reached the disk or
// failed; nothing is called when context is gone first. The worker pool is
// waited for when the application object goes, so a save asked before the
// quit still lands.
//
// write does the save itself (through FS::saveFile or a writer built on it),
// gives the failure's words, and must own what it uses: capture by value.
// Each result is told to UnsavedFiles, so a failed save is listed for the
// player until one of the path succeeds.
using LaterWrite = std::function<std::expected<void, QString>()>;
void saveLater(const QString& path, LaterWrite write, QObject* context = nullptr, std::function<void(bool)> done = {});
// The same, for a write of known bytes: pendingContent(path) gives them until it has ended.
void saveLater(const QString& path, LaterWrite write, QByteArray content, QObject* context,
               std::function<void(bool)> done);

// The bytes saved through FS::saveFile later; a failure is logged.
void saveFileLater(const QString& path, QByteArray data, QObject* context = nullptr,
                   std::function<void(bool)> done = {});

// Whether a save of the path asked with saveLater has not ended yet. A writer
// that would save the same path on its own thread then asks for a later save
// instead, or the older content could land after its newer one.
bool savePending(const QString& path);

// The content of the latest save of the path still to end, when it was asked
// with its bytes: what a reader of the file will find once it has.
std::optional<QByteArray> pendingContent(const QString& path);

// done(saved) once every save of the path asked so far has ended: saved is the
// latest one's result (also when it ended before this was asked), true when no
// save of the path was ever asked here. Answered through context's event loop.
void whenSaved(const QString& path, QObject* context, std::function<void(bool)> done);

// For tests: the hook runs on the thread that saves, with each save's path,
// before it is written.
void setLaterSaveHookForTests(std::function<void(const QString& path)> hook);

}  // namespace FS

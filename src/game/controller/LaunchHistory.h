#pragma once

#include <QJsonObject>
#include <QString>

// The trace a launch leaves in the instance's ".quorvale" folder: entries of
// "launchHistory" in "features.json", and the redacted log of a failed game
// process in "last-launch.log".
namespace LaunchHistory {

inline constexpr int maxReasonLength = 500;
inline constexpr int maxNotificationLength = 200;

// Appends the entry to the array under key (stamping its "time" now), on the
// worker pool after the store changes asked before. A store that cannot be
// read or is not an object is left untouched.
void appendFeatureHistoryEntry(const QString& instanceRoot, const QString& key, QJsonObject& entry);

// {"state": state}
void recordLaunch(const QString& instanceRoot, const QString& state);
// {"state": state, "reason": the reason's first 500 characters}
void recordFailure(const QString& instanceRoot, const QString& state, const QString& reason);

// Replaces ".quorvale/last-launch.log" (owner-only) with the text; false when
// it could not be written whole.
bool writeFailureLog(const QString& instanceRoot, const QString& text);
// writeFailureLog on the worker pool, for the GUI thread.
void writeFailureLogLater(const QString& instanceRoot, const QString& text);
// On a worker: returns once every failure log asked for so far is written,
// so that a reader started after a failure reads that failure's log.
void awaitFailureLogWrites();

}  // namespace LaunchHistory

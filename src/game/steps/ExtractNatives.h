#pragma once

#include "launch/WorkerStep.h"

#include <expected>
#include <functional>

// Unpacks the profile's native jars into the instance's "natives/" folder for
// the game's library path, on a worker; removes the folder when the launch ends.
class ExtractNatives : public WorkerStep {
    Q_OBJECT
public:
    explicit ExtractNatives(LaunchTask* parent) : WorkerStep(parent) {}
    void finalize() override;

    // Extracts each jar into the folder in turn, entries that would leave it
    // refused ("File is outside root"); with the library-name rule, ".jnilib"
    // names end in ".dylib". The error names the jar that failed. Stops between
    // entries once `cancelled` says so. Logs one summary line.
    static std::expected<void, QString> extractJars(const QStringList& jars, const QString& nativesDir, bool libraryNameRule,
                                                    const std::function<bool()>& cancelled = {});

protected:
    void executeTask() override;
};

#pragma once

#include "game/launch/LaunchStep.h"

#include <expected>

// Unpacks the profile's native jars into the instance's "natives/" folder for
// the game's library path; removes the folder when the launch ends.
class ExtractNatives : public LaunchStep {
    Q_OBJECT
public:
    explicit ExtractNatives(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }
    void finalize() override;

    // Extracts each jar into the folder in turn, entries that would leave it
    // refused ("File is outside root"); with the library-name rule, ".jnilib"
    // names end in ".dylib". The error names the jar that failed.
    static std::expected<void, QString> extractJars(const QStringList& jars, const QString& nativesDir, bool libraryNameRule);

protected:
    void executeTask() override;
};

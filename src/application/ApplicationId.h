#pragma once

#include <QString>

// The name two copies of the program derive independently to find each other:
// the single-instance socket name and the stem of its lock file.
class ApplicationId {
public:
    explicit ApplicationId(QString id) : m_id(std::move(id)) {}

    // "zq" and the first 12 hex digits of SHA-1(dataPath + "-" + version).
    static ApplicationId forDataFolder(const QString& dataPath, const QString& version);
    static ApplicationId withPrefix(const QString& customId);
    // From the program file's path and the user id.
    static ApplicationId forProgramFile();

    QString toString() const { return m_id; }

private:
    QString m_id;
};

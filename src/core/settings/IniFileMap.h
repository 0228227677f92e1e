#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <expected>

// In-memory key/value store behind a settings file, and the reader and writer
// of those files. Files are written in Qt's INI form with "ConfigVersion" 1.3;
// the older 1.1 and 1.2 forms and the plain key=value form from before are read
// and converted in memory. Loading never clears what the store already holds.
class IniFileMap : public QMap<QString, QVariant> {
public:
    IniFileMap() = default;

    // The most an INI file the program reads may hold.
    static constexpr qint64 kMaxIniFileSize = qint64(16) << 20;

    // False when the file is missing or cannot be read at all: anything but a
    // regular file within the bound is refused without blocking.
    bool loadFile(const QString& path);
    // For key=value texts held in memory (version property files and the like).
    bool loadBytes(const QByteArray& data);
    // Logs a failure.
    bool saveFile(const QString& path);
    // The same without the log: a failure comes back in words that name the
    // file and the cause (a full disk as such).
    std::expected<void, QString> save(const QString& path);

    // The stored value when the key is present (even an invalid one), else def.
    QVariant get(const QString& key, const QVariant& def = {}) const;

    // Strips one pair of surrounding double quotes from a text that holds ";",
    // "=" or ","; other texts come back unchanged.
    static QString unquote(const QString& text);
    // Turns a value of an older form into today's text form for the few keys
    // whose type changed; other values come back unchanged.
    static QVariant convertLegacyValue(const QString& key, const QVariant& value);
    // Where a save puts QSettings' scratch copy: the session's runtime folder
    // or /dev/shm when one is held in memory (tmpfs), else the temporary folder.
    static QString scratchFolder();

    // What was wrong with the file the last loadFile read, beyond its absence:
    // a file that could not be read, something else in its place (a pipe, a
    // device, a folder), or lines the reader passed over.
    enum class LoadProblem { None, Unreadable, NotRegularFile, BadLines };
    struct Problem {
        LoadProblem kind = LoadProblem::None;
        QString detail;
    };
    Problem lastLoadProblem() const { return m_problem; }

private:
    void loadLines(const QByteArray& data);

    Problem m_problem;
};

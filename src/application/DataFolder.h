#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Where the data folder comes from, in order of precedence.
struct DataFolderInputs {
    QString dirOption;        // --dir
    QString environmentValue; // QUORVALELAUNCHER_DATA_DIR
    QString perUserDefault;   // absolute per-user folder (or SNAP_USER_COMMON)
    QString rootPath;         // the application root, absolute
};

struct DataFolderChoice {
    QString path;
    QString source;  // the "Adjusted by" text of the log header
    bool portable = false;
};

DataFolderChoice chooseDataFolder(const DataFolderInputs& inputs);

// The per-user default: SNAP_USER_COMMON under Snap, else the generic data
// location joined with the launcher name; made absolute.
QString perUserDataFolder();

// "QUORVALELAUNCHER_DATA_DIR"
QString dataDirEnvironmentName();

// The bytes the system gave for a data folder's path, by where they came
// from; empty for what was not given.
struct DataFolderBytes {
    QList<QByteArray> arguments;  // the command line, the program's name left out
    QByteArray environmentValue;  // QUORVALELAUNCHER_DATA_DIR
    QByteArray xdgDataHome;
    QByteArray home;
    QByteArray programPath;  // the program file, links followed
};

// Paths are text here and reach the system again as UTF-8, so bytes that are
// not valid UTF-8 would name another folder. Why the data folder that the
// choice's source names cannot be used as given, or empty when it can.
QString unreadableDataFolderPath(const DataFolderBytes& bytes, const DataFolderChoice& choice);

// The running program's file as the system names it; empty when unknown.
QByteArray programFileBytes();

// Printable ASCII as it is, every other byte as \xHH.
QString escapedBytes(const QByteArray& bytes);

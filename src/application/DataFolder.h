#pragma once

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

#pragma once

#include <QString>

class QMessageBox;
struct UpdateLockInfo;

// The boxes start-up shows for the marker files the external updater leaves
// in the data folder. Each box is new, without a parent; the caller runs it.
namespace UpdateMarkerDialogs {

// `logText` is the updater log; empty gives no details.
QMessageBox* makeLockBox(const UpdateLockInfo& info, const QString& lockPath, const QString& logPath, const QString& logText);
QMessageBox* makeFailedBox(const QString& logPath, const QString& logText);
QMessageBox* makeSucceededBox(const QString& version, const QString& logPath, const QString& logText);
QMessageBox* makeNoexecTmpBox();

}  // namespace UpdateMarkerDialogs

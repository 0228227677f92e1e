#pragma once

#include "core/DataFile.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace FS {

// What is wrong with a data file, as a sentence for the player that leaves
// the path to whoever names the file: "It is empty.", "It ends early, at
// byte 40: it looks cut short.". Each gives the empty text when nothing is.
QString readProblem(const DataFileError& error);
// Bytes that should hold one JSON object.
QString jsonObjectProblem(const QByteArray& bytes);
// The file at path, read through the data-file reader within maxBytes and
// taken as one JSON object.
QString jsonObjectFileProblem(const QString& path, qint64 maxBytes = kMaxDataFileSize);

// What a JSON value is, in words: "null", "a list", "a number", ...
QString jsonKind(const QJsonValue& value);

}  // namespace FS

#pragma once

#include <QString>
#include <QStringList>

// The record of the files a pack's override folder put into the game folder:
// "<parentFolder>/<name>.txt", one relative path a line, so that an update can
// remove them.
void writeOverrideList(const QString& name, const QString& parentFolder, const QString& overrideFolder);
// The list's lines with only the line break removed; the last entry is the
// empty one after the final line break. Missing or unreadable: empty.
QStringList readOverrideList(const QString& name, const QString& parentFolder);

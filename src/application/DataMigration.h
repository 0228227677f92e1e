#pragma once

#include "core/Filters.h"

#include <QString>

// Offers to carry an older program's data folder over into the current one.
namespace DataMigration {

// The files of a launcher data folder worth carrying over.
PathFilter migrationFilter(const QString& oldConfigFileName);

// Asks the user once; a refusal is remembered in "<old name>_nomigrate.txt".
// False when there was nothing to offer; when the user declines, whether the
// current folder already holds data; true otherwise.
bool offerDataMigration(const QString& currentData, const QString& oldData, const QString& oldName,
                        const QString& oldConfigFileName);

}  // namespace DataMigration

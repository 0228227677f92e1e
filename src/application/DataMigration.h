#pragma once

#include "core/Filters.h"
#include "tasks/Task.h"

#include <QString>

// Offers to carry an older program's data folder over into the current one.
namespace DataMigration {

// The files of a launcher data folder worth carrying over.
PathFilter migrationFilter(const QString& oldConfigFileName);

// What an offer came to. `handled`: false when there was nothing to offer;
// when the user declines, whether the current folder already holds data; true
// otherwise. `migration`: the copy, when the user accepted one; it runs on
// without being waited for. When it succeeds the offer is not made again, when
// it fails the user is told; a caller that needs the data waits for its
// finished() signal.
struct Offer {
    bool handled = false;
    Task::Ptr migration;
};

// Asks the user once; a refusal is remembered in "<old name>_nomigrate.txt".
Offer offerDataMigration(const QString& currentData, const QString& oldData, const QString& oldName,
                         const QString& oldConfigFileName);

}  // namespace DataMigration

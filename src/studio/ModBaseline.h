#pragma once

#include "studio/StudioModAudit.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Quorvale::Studio {

// Appends {"time", "action", "file"} to a mod history, time in UTC.
void appendModHistory(QJsonArray& history, const QString& action, const QString& file);

// Records the audit's mods as the store's new "modBaseline" and appends to its
// "modHistory" what changed since the previous baseline ("Audit baseline
// created" the first time), keeping the newest 500 entries. Changes the
// object only; the caller writes it.
void recordModBaseline(QJsonObject& store, const ModAudit& audit, const QString& gameRoot);

}  // namespace Quorvale::Studio

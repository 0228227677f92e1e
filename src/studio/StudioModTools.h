#pragma once

// Tools 1 to 6 and 10: mod audit reports, change history, rollback and notes.

#include "studio/StudioModAudit.h"

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

// Runs the audit of the instance's mods behind a busy window and records the
// mod baseline and history in the feature store. Cancelled in the busy
// window: an empty audit, nothing recorded, and *cancelled set (when given).
ModAudit getAudit(QWidget* parent, MinecraftInstance* instance, bool verify, bool* cancelled = nullptr);

// The page of one of the tools 1 to 6 and 10.
void modTools(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, int tool);

}  // namespace Quorvale::Studio

#pragma once

// Tools 1 to 6 and 10: mod audit reports, change history, rollback and notes.

#include "studio/StudioModAudit.h"

#include <functional>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

// Runs the audit of the instance's mods behind a busy window without
// waiting, records the mod baseline and history in the feature store and
// hands the audit to done. Cancelled in the busy window, or gone with parent
// or the instance: nothing recorded and done not called.
void getAudit(QWidget* parent, MinecraftInstance* instance, bool verify, std::function<void(const ModAudit& audit)> done);

// The page of one of the tools 1 to 6 and 10.
void modTools(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, int tool);

}  // namespace Quorvale::Studio

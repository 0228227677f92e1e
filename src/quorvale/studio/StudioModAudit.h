#pragma once

// The Fabric mod audit of an instance's mods folder.

#include <QString>

namespace Quorvale {

// The result of one mod audit.
struct ModAudit {
};

// The report text the mod tools show for an audit.
QString auditReport(const ModAudit& audit);

}  // namespace Quorvale

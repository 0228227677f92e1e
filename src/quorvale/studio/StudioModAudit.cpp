#include "quorvale/studio/StudioModAudit.h"

// Opens nothing yet.

namespace Quorvale {

QString auditReport(const ModAudit&)
{
    return {};
}

}  // namespace Quorvale

#pragma once

#include "core/Installable.h"

#include <QString>

namespace Meta {

class Index;

// What the metadata layer needs of the running program: the global settings
// "MetaURLOverride" and "MetaRefreshOnLaunch", and the program's one metadata
// index. The application installs its own implementation at start-up; without
// one (tests, tools) the defaults apply: no override, refresh on launch, and
// an index created on first use and owned by the application object.
class MetaEnvironment : public Installable<MetaEnvironment> {
public:
    virtual ~MetaEnvironment();

    virtual QString metaUrlOverride() const;
    virtual bool metaRefreshOnLaunch() const;
    // Never null.
    virtual Index* metadataIndex();
};

}  // namespace Meta

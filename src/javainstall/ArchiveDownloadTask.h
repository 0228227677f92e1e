#pragma once

#include "javainstall/RuntimeDownloadTask.h"

namespace Java {

// Downloads a runtime archive (.tar.gz or .zip), checks it against the given
// checksum and unpacks it. An archive holding one top folder is flattened, so
// that its bin/java lies at the target's root.
class ArchiveDownloadTask : public RuntimeDownloadTask {
    Q_OBJECT
public:
    using RuntimeDownloadTask::RuntimeDownloadTask;

protected:
    void startDownload() override;
};

}  // namespace Java

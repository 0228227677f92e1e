#pragma once

#include "javainstall/RuntimeDownloadTask.h"
#include "javainstall/RuntimeManifest.h"

namespace Java {

// Downloads a runtime file by file from its manifest. The checksum given
// covers the manifest; each file is checked against the manifest's SHA-1.
class ManifestDownloadTask : public RuntimeDownloadTask {
    Q_OBJECT
public:
    using RuntimeDownloadTask::RuntimeDownloadTask;

protected:
    void startDownload() override;

private:
    void downloadFiles(const QByteArray& manifestData);

    std::shared_ptr<QByteArray> m_manifestData;
};

}  // namespace Java

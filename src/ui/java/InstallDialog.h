#pragma once

#include "java/JavaMetadata.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class BaseInstance;
class DownloadCenterOpener;
class JavaEnvironment;

namespace Meta {
class MetaEnvironment;
class Version;
class VersionList;
}  // namespace Meta

namespace Java {

// Downloads a managed Java runtime from the metadata service into the Java
// folder: one page per vendor, a list of majors and that major's runtimes.
class InstallDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // Where Java is installed to; must be given.
        JavaEnvironment* java = nullptr;
        // The list of Java versions; null: none are offered.
        Meta::MetaEnvironment* meta = nullptr;
        // Offered while Java downloads; null: not offered.
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    InstallDialog(const QString& wantedMajor, BaseInstance* instance, Services services, QWidget* parent = nullptr);
    ~InstallDialog() override;

private:
    void reload(bool force);
    void loadVersions(const std::shared_ptr<Meta::VersionList>& list, bool force);
    void addRuntimes(int major, const std::shared_ptr<Meta::Version>& version);
    void rebuildPages();
    void updateButtons();
    void download();
    QList<int> shownMajors() const;
    Metadata::Ptr selectedRuntime() const;

    struct Private;
    Services m_services;
    std::unique_ptr<Private> d;
};

}  // namespace Java

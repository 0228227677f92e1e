#pragma once

#include "java/JavaMetadata.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class BaseInstance;

namespace Meta {
class Version;
class VersionList;
}  // namespace Meta

namespace Java {

// Downloads a managed Java runtime from the metadata service into the Java
// folder: one page per vendor, a list of majors and that major's runtimes.
class InstallDialog : public QDialog {
    Q_OBJECT
public:
    InstallDialog(const QString& wantedMajor, BaseInstance* instance, QWidget* parent = nullptr);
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
    std::unique_ptr<Private> d;
};

}  // namespace Java

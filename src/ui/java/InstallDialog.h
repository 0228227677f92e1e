#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class BaseInstance;

namespace Java {

// Downloads a managed Java runtime from the metadata service into the Java
// folder: one page per vendor, a list of majors and that major's runtimes.
class InstallDialog : public QDialog {
    Q_OBJECT
public:
    InstallDialog(const QString& wantedMajor, BaseInstance* instance, QWidget* parent = nullptr);
    ~InstallDialog() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace Java

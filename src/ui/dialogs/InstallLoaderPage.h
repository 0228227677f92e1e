#pragma once

#include "ui/pages/BasePage.h"
#include "ui/widgets/VersionSelectWidget.h"

#include <QString>

class PackProfile;
class Version;

// One loader of the loader dialog: the loader's versions made for the
// instance's game version. The list is attached the first time the page is
// shown and kept for the page's life.
class InstallLoaderPage : public VersionSelectWidget, public BasePage {
    Q_OBJECT
public:
    InstallLoaderPage(const QString& uid, const QString& iconName, const QString& name,
                      const Version& minimumGameVersion, PackProfile* profile);

    QString id() const override;
    QString displayName() const override;
    QIcon icon() const override;
    void opened() override;
    void setParentContainer(BasePageContainer* container) override;

private:
    QString uid;
    QString iconName;
    QString name;
    bool loaded = false;
};

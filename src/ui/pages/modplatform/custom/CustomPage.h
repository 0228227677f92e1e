/*
 * Declares the state and entry points of the dialog's page: the chosen version, loader version and
 * loader name sit in private members that inline getters hand out, while the services and the
 * dialog come in through the constructor.
 */
#pragma once

#include "meta/BaseVersion.h"
#include "ui/pages/BasePage.h"

#include <QSet>
#include <QString>
#include <QWidget>

class NewInstanceDialog;
class QNetworkReply;
namespace Net {
class Environment;
}

// The plain instance of the new instance dialog: the 1.21.11 release with a
// Fabric loader version that the Fabric service lists for it.
class CustomPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    // Only declared here, so code that reaches through `ui` or deletes it needs the struct's full
    // definition in view.
    struct Form;

    struct Services {
        // Plain pointer that Services does not own: copying or destroying the struct leaves the
        // environment alone. It is null unless the caller sets it.
        Net::Environment* net = nullptr;
    };

    explicit CustomPage(Services services, NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~CustomPage() override;

    QString displayName() const override { return tr("Custom"); }
    QIcon icon() const override;
    // A fixed, untranslated key, unlike the shown name, so it stays the same when the language
    // changes.
    QString id() const override { return QStringLiteral("vanilla"); }
    QString helpPage() const override { return QStringLiteral("Vanilla-platform"); }
    bool shouldDisplay() const override { return true; }
    void retranslate() override;
    void opened() override;

    void refreshOfficialFabricVersions();
    void suggestCurrent();
    QString selectedLoaderName() const;

    BaseVersion::Ptr selectedVersion() const { return m_selectedVersion; }
    BaseVersion::Ptr selectedLoaderVersionForTests() const { return m_selectedLoaderVersion; }
    QString selectedLoaderForTests() const { return m_selectedLoader; }

    QSet<QString> officialFabricVersions;

public slots:
    void setSelectedVersion(BaseVersion::Ptr version);
    void setSelectedLoaderVersion(BaseVersion::Ptr version);
    void filterChanged();
    void loaderFilterChanged();

private:
    void installLoaderFilter();

    Services m_services;
    bool initialized = false;
    NewInstanceDialog* dialog = nullptr;
    Form* ui = nullptr;
    BaseVersion::Ptr m_selectedVersion;
    BaseVersion::Ptr m_selectedLoaderVersion;
    QString m_selectedLoader;
};

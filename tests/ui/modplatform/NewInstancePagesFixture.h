/*
 * Sets up one local environment for a page test and takes it down again in reverse. Building the
 * fixture reads the addresses from the running test server, puts them in place of the build's own,
 * gives the modpack caches their folders, and installs the instance services and the page makers
 * through scoped objects. A test then checks ok(), adds server responses and names its page with
 * usePage(). The installed objects are reached through plain pointers, so the order of members and
 * of teardown matters.
 */
#pragma once

// What the new-instance page tests start from: the metadata fixture (data
// folder, download cache, metadata service), the modpack services and the
// Fabric loader list on the same 127.0.0.1 server, the build's addresses
// pointed there, the instance layer's settings and icons, and page makers of
// the test's choice.

#include "FakeModpackServices.h"
#include "MetaFixture.h"
#include "NewInstanceSettings.h"
#include "TestServices.h"
#include "buildconfig/BuildConfigOverride.h"
#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/pages/BasePageProvider.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>

struct FlameServices : TestServices {
    // A plain field, so a test can change what is supported after the services are installed;
    // capabilities() reads it afresh on each call.
    quint32 flags = InstanceServices::SupportsFlame;
    quint32 capabilities() override { return flags; }
};

struct OnePageMakers : NewInstancePageMakers {
    QList<NewInstancePageMaker> list;
    // Hands out the list as it stands at the time of the call, which is why usePage() works after
    // the makers were installed by the fixture's constructor.
    QList<NewInstancePageMaker> makers() const override { return list; }
};

// A plain page container's one page: the ATLauncher page, which the dialog
// does not list, is shown in one.
class OnePage : public BasePageProvider {
public:
    // The page is borrowed: nothing here deletes it.
    explicit OnePage(BasePage* page) : m_page(page) {}
    QList<BasePage*> getPages() override { return { m_page }; }
    QString dialogTitle() override { return QStringLiteral("ATLauncher"); }

private:
    BasePage* m_page;
};

class NewInstancePagesFixture {
public:
    // The initialisers lean on declaration order: services needs the server inside meta, and
    // config asks services for its addresses.
    NewInstancePagesFixture()
        : services(meta.net.server),
          config{ { "MODRINTH_API", services.modrinthBase() },
                  { "CURSE_FORGE_API", services.flameBase() },
                  { "ATL_DOWNLOAD_BASE", services.atlDownloadBase() },
                  { "ATL_API_BASE", services.atlApiBase() },
                  { "FABRIC_META", meta.net.server.url("/fabric").toString() } }
    {
        // Paths hang off the directory that is current at this moment, so global.cfg, instances,
        // icons and the cache folders land there.
        const QString root = QDir::currentPath();
        for (const char* base : { "FlamePacks", "ModrinthModpacks", "ATLauncherPacks" })
            meta.cache->addBase(base, QDir(root).absoluteFilePath(base));
        QDir().mkpath("instances");
        global = std::make_unique<INISettingsObject>(QDir(root).absoluteFilePath("global.cfg"));
        registerNewInstanceSettings(*global, QDir(root).absoluteFilePath("instances"));
        icons = std::make_unique<IconList>(QStringList{}, QDir(root).absoluteFilePath("icons"));
        // Raw pointers into objects this fixture owns; they are set before the services are
        // installed, so no user of the services sees them unset.
        instanceServices.global = global.get();
        instanceServices.iconList = icons.get();
        m_installed = std::make_unique<InstanceServices::Scoped>(&instanceServices);
        m_makers = std::make_unique<NewInstancePageMakers::Scoped>(&makers);
    }
    ~NewInstancePagesFixture()
    {
        // The scoped installs end first, while the settings and icons that the services point at
        // still exist.
        m_makers.reset();
        m_installed.reset();
        icons.reset();
        global.reset();
    }

    bool ok() const { return meta.ok(); }

    // The Fabric service's loader list for 1.21.11.
    void serveFabricList(const QStringList& loaders, int status = 200)
    {
        QJsonArray list;
        for (const QString& loader : loaders)
            list.append(QJsonObject{ { "loader", QJsonObject{ { "version", loader }, { "stable", true } } },
                                     { "intermediary", QJsonObject{ { "version", "1.21.11" } } } });
        // With a status other than 200 the loader names are dropped and the bare status is
        // answered.
        meta.net.server.setResponse("/fabric/v2/versions/loader/1.21.11",
                                    status == 200 ? TestHttpServer::Response::ok(QJsonDocument(list).toJson(), "application/json")
                                                  : TestHttpServer::Response::withStatus(status));
    }

    void usePage(const QString& id, std::function<BasePage*(NewInstanceDialog*)> make)
    {
        // Replaces the whole list, so a second call leaves one page, not two.
        makers.list = { { id, std::move(make) } };
    }

    MetaServiceFixture meta;
    FakeModpackServices services;
    BuildConfigOverride config;
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<IconList> icons;
    FlameServices instanceServices;
    OnePageMakers makers;

private:
    std::unique_ptr<InstanceServices::Scoped> m_installed;
    std::unique_ptr<NewInstancePageMakers::Scoped> m_makers;
};

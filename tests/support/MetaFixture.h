#pragma once

// The environment most tests of metadata users start from: a data folder,
// the download cache, the tests' server as the metadata service and a fresh
// index, with the metadata tree of MetaTree.h. Header-only; tests that include
// it link quorvale_meta and quorvale_testsupport.

#include "MetaTree.h"
#include "TestEnv.h"

#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "net/HttpMetaCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

// The metadata layer's environment for tests.
struct TestMetaEnvironment : Meta::MetaEnvironment {
    QString base;
    bool refresh = true;
    Meta::Index* index = nullptr;
    QString metaUrlOverride() const override { return base; }
    bool metaRefreshOnLaunch() const override { return refresh; }
    Meta::Index* metadataIndex() override { return index; }
};

// A temporary data folder made the current folder, with the download cache
// bases "meta" and "libraries" in it, the tests' server (serving nothing until
// a tree is served) as the metadata service under "/v1/", and a fresh index,
// all installed for the fixture's lifetime. Create it in init() (QVERIFY(ok()))
// and drop it in cleanup().
class MetaServiceFixture {
public:
    MetaServiceFixture() : m_previousDir(QDir::currentPath())
    {
        m_ok = m_dir.isValid() && QDir::setCurrent(m_dir.path()) && net.listening();
        cache = std::make_unique<HttpMetaCache>(QDir::current().absoluteFilePath("metacache"));
        cache->addBase("meta", QDir::current().absoluteFilePath("meta"));
        cache->addBase("libraries", QDir::current().absoluteFilePath("libraries"));
        net.env.cache = cache.get();
        net.env.retryLimit = 0;
        meta.base = net.server.url("/v1/").toString();
        index = std::make_unique<Meta::Index>();
        meta.index = index.get();
        m_installed = std::make_unique<Meta::MetaEnvironment::Scoped>(&meta);
    }

    ~MetaServiceFixture()
    {
        index.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_installed.reset();
        cache.reset();
        QDir::setCurrent(m_previousDir);
    }

    MetaServiceFixture(const MetaServiceFixture&) = delete;
    MetaServiceFixture& operator=(const MetaServiceFixture&) = delete;

    bool ok() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    QString metaFolder() const { return QDir(m_dir.path()).filePath("meta"); }

    // A fresh index over the same data folder, as after a restart.
    void restart()
    {
        index = std::make_unique<Meta::Index>();
        meta.index = index.get();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    bool m_ok = false;

public:
    NetFixture net;
    std::unique_ptr<HttpMetaCache> cache;
    TestMetaEnvironment meta;
    std::unique_ptr<Meta::Index> index;

private:
    std::unique_ptr<Meta::MetaEnvironment::Scoped> m_installed;
};

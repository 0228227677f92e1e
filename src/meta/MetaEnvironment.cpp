#include "meta/MetaEnvironment.h"

#include "meta/MetaIndex.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>

namespace Meta {

namespace {
std::atomic<MetaEnvironment*> g_installed{ nullptr };
}

MetaEnvironment::~MetaEnvironment()
{
    MetaEnvironment* self = this;
    g_installed.compare_exchange_strong(self, nullptr);
}

QString MetaEnvironment::metaUrlOverride() const
{
    return {};
}

bool MetaEnvironment::metaRefreshOnLaunch() const
{
    return true;
}

Index* MetaEnvironment::metadataIndex()
{
    // Parented to the application object so it goes with it.
    static QPointer<Index> index;
    if (!index)
        index = new Index(QCoreApplication::instance());
    return index;
}

void MetaEnvironment::install(MetaEnvironment* environment)
{
    g_installed = environment;
}

MetaEnvironment& MetaEnvironment::current()
{
    static MetaEnvironment fallback;
    MetaEnvironment* installed = g_installed.load();
    return installed ? *installed : fallback;
}

}  // namespace Meta

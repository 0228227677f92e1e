#include "meta/MetaEnvironment.h"

#include "meta/MetaIndex.h"

#include <QCoreApplication>
#include <QPointer>

namespace Meta {

MetaEnvironment::~MetaEnvironment() = default;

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

}  // namespace Meta

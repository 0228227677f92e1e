#pragma once

#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"

// The program's metadata index, as the installed environment provides it.
// Components and the update task reach the index only through this.
inline Meta::Index* metadataIndex()
{
    return Meta::MetaEnvironment::get()->metadataIndex();
}

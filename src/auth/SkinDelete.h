#pragma once

#include "net/Request.h"

#include <QString>

// Resets the profile's active skin to the default one.
class SkinDelete {
public:
    static Net::Request::Ptr make(const QString& token);
};

#pragma once

#include "net/Request.h"

#include <QString>

// Shows the cape with that id on the profile; an empty id shows none.
class CapeChange {
public:
    static Net::Request::Ptr make(const QString& token, const QString& capeId);
};

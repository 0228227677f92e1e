#pragma once

#include "net/Request.h"

#include <QString>

// Uploads a skin file as the profile's active skin (multipart "variant" and "file").
class SkinUpload {
public:
    static Net::Request::Ptr make(const QString& token, const QString& path, const QString& variant);
};

#pragma once

#include <QMap>
#include <QString>

// What the new instance dialog hands the import page of an import request: an
// address or path, and the request's extra keys. Each validates the page again.
class ImportRequestPage {
public:
    virtual ~ImportRequestPage() = default;

    virtual void setUrl(const QString& url) = 0;
    virtual void setExtraInfo(const QMap<QString, QString>& extraInfo) = 0;
};

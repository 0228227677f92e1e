#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

// Counts the requests the launcher makes, by path. A test server's own count
// can be higher: Qt sends a request again by itself when the connection closes
// before the status line has been read.
class CountingNetwork : public QNetworkAccessManager {
public:
    QHash<QString, int> made;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* body) override
    {
        ++made[request.url().path()];
        return QNetworkAccessManager::createRequest(op, request, body);
    }
};

#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>

namespace ATLauncher {

struct ShareCodeMod {
    bool selected = false;
    QString name;
};

// The pack version and optional-mod choice a share code stands for.
struct ShareCode {
    QString pack;
    QString version;
    QList<ShareCodeMod> mods;
};

struct ShareCodeResponse {
    bool error = false;
    qint32 code = 0;
    QString message;
    ShareCode data;
};

// Each fills the record (appending to its lists); the first error stops it.
std::expected<void, QString> readShareCodeResponse(ShareCodeResponse& response, const QJsonObject& object);
std::expected<void, QString> readShareCode(ShareCode& data, const QJsonObject& object);
std::expected<void, QString> readShareCodeMod(ShareCodeMod& mod, const QJsonObject& object);

}  // namespace ATLauncher

#pragma once

#include "net/Request.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <expected>
#include <utility>

// Uploads a log to a paste service and yields the link of the new paste.
namespace PasteUpload {

enum Kind : std::uint8_t {
    FileUpload = 0,
    Hastebin = 1,
    PasteGG = 2,
    Mclogs = 3,
    Unknown = 4,
};

struct TypeInfo {
    QString name;
    QString defaultBase;
    QString endpointPath;
};

// The four known services, indexed by kind.
const std::array<TypeInfo, 4>& typeInfos();

// The pasteGG API answers on its own host, not under the web site's address.
QString pasteGGApiUrl();

class Type {
public:
    // Out-of-range numbers (negative, above 4) become Unknown.
    explicit Type(int value = Mclogs);

    Kind kind() const { return m_kind; }
    std::uint8_t value() const { return m_kind; }

    // Empty for an unknown kind.
    QString defaultBase() const;

    // A POST request, not started, whose reply is parsed into the link stored
    // behind the returned pointer (valid while the request lives). The text is
    // masked (anonymizeLog, then redactText) before anything is built from it; an empty base means the
    // kind's default. An unknown kind gives a request that fails without
    // sending anything.
    std::pair<Net::Request::Ptr, QString*> make(QString text, QString baseUrl) const;

private:
    Kind m_kind;
};

// Reads a service reply into the paste link. `base` is the base the link is
// built on, `address` the address the text was posted to.
std::expected<QString, QString> parseReply(Type type, const QString& base, const QUrl& address, const QByteArray& body);

}  // namespace PasteUpload

#pragma once

#include <QString>

class QNetworkReply;

namespace Net {

// What a reply kept whole in memory is, which sets the most it may hold (see
// Environment::inMemoryBodyLimit). A body past that stops its transfer; bodies
// of any size stream to files instead.
enum class BodyKind {
    Page,      // an API answer: a search page, a project, a whole pack's lookup
    Manifest,  // a runtime's or a pack's list of files
    Index,     // a list of every pack or version a service offers
};

struct BodyLimit {
    BodyKind kind = BodyKind::Page;
    // Names the body in the failure text, as "The Java runtime manifest";
    // empty: "The server's answer".
    QString what;
};

// The failure of a body past its bound, the same words for every body kept
// in memory: "<what> is larger than <bound>; the transfer was stopped."
QString bodyTooLarge(const BodyLimit& limit, qint64 bound);

// For a reply read whole once it has finished (Qt keeps all of it until
// then): aborts it as soon as its declared length or its body passes the
// bound of the limit's kind. The reply then ends with an error, and
// replyTooLarge() gives the words; empty for a reply that was not stopped.
void boundReply(QNetworkReply* reply, const BodyLimit& limit);
QString replyTooLarge(const QNetworkReply* reply);

}  // namespace Net

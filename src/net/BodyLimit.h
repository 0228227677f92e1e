#pragma once

#include <QString>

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

}  // namespace Net

#pragma once

#include <QList>
#include <QString>

class QDebug;

// A pack file its platform does not let other programs download. The user
// fetches it by hand; the blocked-files dialog finds it locally and fills in
// matched, localPath and move.
struct BlockedMod {
    QString name;  // file name
    QString websiteUrl;  // where the user fetches it
    QString hash;  // expected digest as hexadecimal text
    bool matched = false;
    QString localPath{};
    QString targetFolder{};  // folder of the game folder the file belongs in
    bool disabled = false;  // an optional file that was not chosen
    bool move = false;  // the local file may be moved rather than copied

    // Also called moveFromDownloads where the installers read it.
    bool moveFromDownloads() const { return move; }
};

QDebug operator<<(QDebug debug, const BlockedMod& mod);

#pragma once

#include <QString>
#include <QStringView>

namespace FS {

// Every temporary file the program writes beside a target is named
// "<target>" + kTemporaryMark + eight random letters or digits. No person
// names a copy that way, so the start-up sweeps remove only files with this
// name; whatever else lies beside a target is the player's and stays.
inline constexpr QLatin1StringView kTemporaryMark{ ".quorvale-save-" };
inline constexpr qsizetype kTemporaryRandomLength = 8;
// What the mark and its random part add to a target's name.
inline constexpr qsizetype kTemporaryNameExtra = kTemporaryMark.size() + kTemporaryRandomLength;

// A new temporary name for targetPath (a path beside it, fresh random part).
QString temporaryPathFor(const QString& targetPath);
// The file name of the target a temporary file of the program is named after;
// empty for any other name.
QString targetOfTemporary(QStringView fileName);

}  // namespace FS

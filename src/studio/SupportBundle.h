#pragma once

#include <QString>

namespace Quorvale::Studio {

// The end of the game log a support bundle carries.
inline constexpr qint64 kSupportLogBytes = 524288;

// The checker's text for one JVM argument setting: its warnings one a line, or
// the all-clear sentence. Relative agent paths are taken from the current folder.
QString jvmArgumentText(const QString& arguments);

// The bundle before review: heading, instance name, the checker's text and the
// log tail of gameRoot, all passed through the support-text redaction.
QString supportBundleText(const QString& instanceName, const QString& jvmReport, const QString& gameRoot);

// Writes text as UTF-8 to path through an atomic save file, owner-only (0600)
// before any byte reaches it. Empty on success, else the reason.
QString exportSupportText(const QString& path, const QString& text);

}  // namespace Quorvale::Studio

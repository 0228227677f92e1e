#pragma once

#include <QString>

#include <functional>

class QObject;
namespace Net {
class Environment;
}

// What the modpack list models share: the shortened tool-tip and the cached
// logo download.
namespace ModpackListSupport {

// A description of at most 100 characters whole; a longer one cut to 97, then
// before its last "<br>", then before a blank, with "..." after. With
// blankInRest the blank is the last of the rest; otherwise the last blank of
// the 97 characters, and only when it lies inside the rest.
QString shortToolTip(const QString& description, bool blankInRest);

// The full path of the logo's entry "logos/<name>" under the cache base; empty
// without a download cache.
QString logoPath(Net::Environment* net, const QString& base, const QString& logoName);

// Downloads the logo into that entry, without a retry prompt and with the
// provider headers. loaded gets the file path; failed runs otherwise. Both
// run only while context lives. False when nothing could start (no cache).
bool downloadLogo(Net::Environment* net, const QString& base, const QString& logoName, const QString& url, const QString& jobName,
                  QObject* context, std::function<void(const QString& path)> loaded, std::function<void()> failed);

}  // namespace ModpackListSupport

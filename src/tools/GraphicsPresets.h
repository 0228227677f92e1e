#pragma once

#include <QString>

namespace Quorvale {

// Writes the video options of preset 0 (Balanced), 1 (Competitive) or any
// other number (Extreme) into gameRoot's "options.txt", keeping a one-time
// backup of the original beside it. False with a reason in *error on failure.
bool applyGraphicsPreset(const QString& gameRoot, int preset, QString* error = nullptr);

}  // namespace Quorvale

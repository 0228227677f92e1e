#pragma once

#include "launch/MessageLevel.h"

#include <QString>

// The level of a plain game output line from its text. `level` is the level
// of the line before; it survives only for indented continuation lines.
MessageLevel guessLogLevel(const QString& line, MessageLevel level);

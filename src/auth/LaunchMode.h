#pragma once

// How a game launch runs. The launch controller settles it and writes it into
// the session; the numbers are stored and compared as plain ints elsewhere.
enum class LaunchMode : int {
    Online = 0,
    Offline = 1,
    Demo = 2,
};

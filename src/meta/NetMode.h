#pragma once

namespace Net {

// How far a metadata load may rely on the network.
enum class Mode : int {
    Offline = 0,  // use whatever is cached, download only when nothing usable is there
    Online = 1,   // reject stale copies and refresh from the server
};

}  // namespace Net

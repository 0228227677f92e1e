#pragma once

namespace Net {

// Switches every TCP socket of the process to send at once (TCP_NODELAY).
void sendTcpAtOnce();

}  // namespace Net

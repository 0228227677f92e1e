#include "net/TcpSockets.h"

#include <cstdlib>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Net {

// Qt 6.4 leaves Nagle's algorithm on for its HTTP connections. Over HTTP/2 the
// next request then waits in the kernel until the server acknowledges the
// last small frame, a round trip per request on a real link. Qt gives no
// access to the socket, so when a connection has just been set up every TCP
// socket of the process is switched to send at once (harmless for the rest).
void sendTcpAtOnce()
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return;
    while (dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(fds))
            continue;
        int type = 0;
        int domain = 0;
        socklen_t size = sizeof(type);
        if (::getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
            continue;
        size = sizeof(domain);
        if (::getsockopt(int(fd), SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 || (domain != AF_INET && domain != AF_INET6))
            continue;
        const int on = 1;
        ::setsockopt(int(fd), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    ::closedir(fds);
}

}  // namespace Net

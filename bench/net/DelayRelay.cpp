// A TCP relay that adds a fixed delay each way, for bench/net/run.sh.
//   delay-relay <listen port> <target port> <one-way delay ms>
// Listens on 127.0.0.1 and relays every connection to 127.0.0.1:<target port>;
// each chunk is passed on <delay> ms after it arrived, in order, so a round
// trip gains twice the delay. Prints "ready" once listening.
//
// Each direction has a thread that reads and one that sleeps until a chunk is
// due: a single event loop wakes on whole milliseconds and late whenever it is
// busy, so the delay a client met would depend on how it writes.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
    Clock::time_point due;
    std::vector<char> data;  // empty: the sender closed its side
};

struct Pump {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Chunk> queue;
    std::atomic<bool> broken = false;  // the far side is gone: stop reading
};

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

// Both directions of one connection; its sockets close when both are done.
struct Connection {
    int client;
    int server;
    Connection(int client, int server) : client(client), server(server) {}
    ~Connection()
    {
        ::close(client);
        ::close(server);
    }
};

void relay(std::shared_ptr<Connection> connection, int from, int to, Clock::duration delay)
{
    auto pump = std::make_shared<Pump>();
    std::thread deliver([connection, pump, to] {
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock locker(pump->lock);
                pump->ready.wait(locker, [&] { return !pump->queue.empty(); });
                chunk = std::move(pump->queue.front());
                pump->queue.pop_front();
            }
            std::this_thread::sleep_until(chunk.due);
            if (chunk.data.empty() || !sendAll(to, chunk.data.data(), chunk.data.size())) {
                pump->broken = true;
                ::shutdown(to, SHUT_WR);
                return;
            }
        }
    });
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
        Chunk chunk{ Clock::now() + delay, {} };
        if (got > 0)
            chunk.data.assign(buffer.data(), buffer.data() + got);
        {
            std::lock_guard locker(pump->lock);
            pump->queue.push_back(std::move(chunk));
        }
        pump->ready.notify_one();
        if (got <= 0 || pump->broken)
            break;
    }
    deliver.join();
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void noDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: delay-relay <listen port> <target port> <one-way delay ms>\n");
        return 2;
    }
    const int listenPort = std::atoi(argv[1]);
    const int targetPort = std::atoi(argv[2]);
    const auto delay =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(std::atof(argv[3])));

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = loopback(listenPort);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 64) != 0) {
        std::perror("delay-relay: listen");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in target = loopback(targetPort);
        if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            continue;
        }
        noDelay(client);
        noDelay(server);
        auto connection = std::make_shared<Connection>(client, server);
        std::thread(relay, connection, client, server, delay).detach();
        std::thread(relay, connection, server, client, delay).detach();
    }
}

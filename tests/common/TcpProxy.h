#pragma once
#include "common/LoopbackListener.h"
#include <QtGlobal>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A TCP forwarder on 127.0.0.1 between a test and the server, to show what a
// network does to the connection: it passes everything, or stalls (the
// connections open so far stay open on both sides and nothing more passes,
// as when a cable is pulled or the server freezes; new ones pass), or cuts
// every connection. A stall ends by itself after kStallLimit, so that a
// program that waits for ever still gets an end; GaveUp() then says so.
class TcpProxy
{
public:
    static constexpr std::chrono::seconds kStallLimit{60};

    explicit TcpProxy(int targetPort) : m_target(targetPort)
    {
        m_listen = ListenOnLoopback(16, m_port);
        if (m_listen < 0 || ::pipe(m_wake) != 0)
            return;
        m_thread = std::thread([this] { Loop(); });
    }

    ~TcpProxy()
    {
        Command(EStop);
        if (m_thread.joinable())
            m_thread.join();
        for (const SPair& pair : m_pairs) {
            ::close(pair.client);
            ::close(pair.server);
        }
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    // 0 when the proxy could not listen.
    int Port() const { return m_port; }
    // From now on nothing passes on the connections open so far.
    void Stall() { Command(EStall); }
    // Every connection closed at once, both ways.
    void Cut() { Command(ECut); }
    bool GaveUp() const { return m_gaveUp; }

private:
    enum ECommand
    {
        ENone,
        EStall,
        ECut,
        EStop
    };
    struct SPair
    {
        int client;
        int server;
        bool stalled = false;
        std::chrono::steady_clock::time_point since{};
    };

    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Carried out by the proxy's thread before it passes anything more.
    void Command(ECommand command)
    {
        if (!m_thread.joinable())
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_command = command;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
        m_done.wait(lock, [this] { return m_command == ENone; });
    }

    static bool Pass(int from, int to)
    {
        char buffer[65536];
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n = ::send(to, buffer + sent, size_t(got - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    void Close(std::size_t i)
    {
        ::close(m_pairs[i].client);
        ::close(m_pairs[i].server);
        m_pairs.erase(m_pairs.begin() + std::ptrdiff_t(i));
    }

    void Loop()
    {
        for (;;) {
            // A stall held too long ends: the connection is cut.
            for (std::size_t i = m_pairs.size(); i-- > 0;) {
                if (m_pairs[i].stalled &&
                    std::chrono::steady_clock::now() - m_pairs[i].since > kStallLimit) {
                    m_gaveUp = true;
                    Close(i);
                }
            }
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            std::vector<std::size_t> owners;
            for (std::size_t i = 0; i < m_pairs.size(); ++i) {
                if (m_pairs[i].stalled)
                    continue;
                fds.push_back({m_pairs[i].client, POLLIN, 0});
                fds.push_back({m_pairs[i].server, POLLIN, 0});
                owners.push_back(i);
                owners.push_back(i);
            }
            ::poll(fds.data(), nfds_t(fds.size()), 200);
            if (fds[0].revents & POLLIN) {
                char byte;
                [[maybe_unused]] const ssize_t got = ::read(m_wake[0], &byte, 1);
                std::lock_guard<std::mutex> lock(m_mutex);
                const ECommand command = m_command;
                if (command == EStall)
                    for (SPair& pair : m_pairs)
                        pair = {pair.client, pair.server, true, std::chrono::steady_clock::now()};
                if (command == ECut)
                    while (!m_pairs.empty())
                        Close(0);
                m_command = ENone;
                m_done.notify_all();
                if (command == EStop)
                    return;
                continue;
            }
            if (fds[1].revents & POLLIN)
                Accept();
            std::vector<std::size_t> ended;
            for (std::size_t k = 2; k < fds.size(); ++k) {
                if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const SPair& pair = m_pairs[owners[k - 2]];
                const bool fromClient = fds[k].fd == pair.client;
                if (!Pass(fds[k].fd, fromClient ? pair.server : pair.client))
                    ended.push_back(owners[k - 2]);
            }
            std::sort(ended.begin(), ended.end());
            ended.erase(std::unique(ended.begin(), ended.end()), ended.end());
            for (std::size_t i = ended.size(); i-- > 0;)
                Close(ended[i]);
        }
    }

    void Accept()
    {
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = Loopback(m_target);
        if (server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            return;
        }
        m_pairs.push_back({client, server});
    }

    int m_target;
    int m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::vector<SPair> m_pairs;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_done;
    ECommand m_command = ENone;
    std::atomic<bool> m_gaveUp{false};
};

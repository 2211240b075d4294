#pragma once
#include "common/LoopbackListener.h"
#include <QByteArray>
#include <QtEndian>
#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A host that answers on a PostgreSQL server's address and is not one: it
// declines TLS and asks for the password in clear text, keeping what it is
// sent. One connection; Password() is what it received (empty for none).
class PgImpostor
{
public:
    PgImpostor()
    {
        m_listen = ListenOnLoopback(4, m_port);
        if (m_listen < 0)
            return;
        m_thread = std::thread([this] { Serve(); });
    }
    ~PgImpostor()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    PgImpostor(const PgImpostor&) = delete;
    PgImpostor& operator=(const PgImpostor&) = delete;

    int Port() const { return m_port; }
    QByteArray Password()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_password;
    }

private:
    static bool ReadAll(int socket, char* into, std::size_t size)
    {
        while (size > 0) {
            pollfd ready{socket, POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0)
                return false;
            const ssize_t got = ::read(socket, into, size);
            if (got <= 0)
                return false;
            into += got;
            size -= std::size_t(got);
        }
        return true;
    }

    // A message's body after its length (which counts itself).
    static QByteArray Body(int socket)
    {
        char length[4];
        if (!ReadAll(socket, length, 4))
            return {};
        const qint32 size = qFromBigEndian<qint32>(length) - 4;
        if (size < 0 || size > 65536)
            return {};
        QByteArray body(size, '\0');
        return ReadAll(socket, body.data(), std::size_t(size)) ? body : QByteArray();
    }

    void Serve()
    {
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            return;
        for (;;) {
            const QByteArray start = Body(client);
            if (start.size() < 4)
                break;
            const quint32 code = qFromBigEndian<quint32>(start.constData());
            // TLS and GSS encryption requests: declined.
            if (code == 80877103 || code == 80877104) {
                [[maybe_unused]] const ssize_t sent = ::send(client, "N", 1, MSG_NOSIGNAL);
                continue;
            }
            // The startup message: the password is asked for in clear text.
            const char clear[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
            [[maybe_unused]] const ssize_t sent = ::send(client, clear, sizeof clear, MSG_NOSIGNAL);
            char type = 0;
            if (ReadAll(client, &type, 1) && type == 'p') {
                const QByteArray password = Body(client);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_password = QByteArray(password.constData());
            }
            break;
        }
        ::close(client);
    }

    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    QByteArray m_password;
};

// Reading a sound file the therapist chose: it is read as a local file and
// nothing in it makes FFmpeg open a network address.
#include "platform/SoundFileDecoder.h"
#include "common/LoopbackListener.h"
#include "common/TempDir.h"

#include <QFile>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A TCP port on the loopback that counts the connections made to it and
// closes each at once, so that a client trying it does not wait.
class CListeningPort
{
public:
    CListeningPort()
    {
        m_socket = ListenOnLoopback(4, m_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_socket, POLLIN, 0};
                if (::poll(&p, 1, 50) == 1) {
                    const int client = ::accept(m_socket, nullptr, nullptr);
                    if (client >= 0) {
                        ++m_connections;
                        ::close(client);
                    }
                }
            }
        });
    }
    ~CListeningPort()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    int Port() const { return m_port; }
    int Connections() const { return m_connections; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

} // namespace

TEST(SoundFileDecoder, PlaylistsNamingNetworkAddressesOpenNothingAndAreRefused)
{
    TempDir dir;
    CListeningPort port;
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(port.Port()) + "/glos.ts";
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"glos.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n" +
                          url + "\n#EXT-X-ENDLIST\n"},
        {"glos.ffconcat", "ffconcat version 1.0\nfile '" + url + "'\n"},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        std::vector<int16_t> mono;
        EXPECT_FALSE(DecodeSoundFile(dir.file(name), 16000, mono));
        EXPECT_TRUE(mono.empty());
    }
    // A name that reads as an address is a file's name here.
    std::vector<int16_t> mono;
    EXPECT_FALSE(DecodeSoundFile(QString::fromLatin1(url), 16000, mono));
    EXPECT_EQ(port.Connections(), 0);
}

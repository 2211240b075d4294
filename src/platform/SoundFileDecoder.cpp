/*
 * Decodes the best audio stream of a file with FFmpeg into mono 16-bit samples at a requested
 * rate. DecodeSoundFile builds a CDecodeRun over the caller's vector; Open must succeed before
 * Run, which reads packets, decodes them and passes every frame through one resampler set up from
 * the first frame, appending to the vector. Any failure, output beyond ten minutes, or no samples
 * at all gives false and an empty vector.
 */
#include "platform/SoundFileDecoder.h"

#include <QFile>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

// A longest sound worth taking as a voice: ten minutes; anything longer is
// surely not one, and would only fill the memory.
constexpr int64_t MaxSeconds = 600;

// Each deleter hands the library the pointer's address; the unique_ptrs using them free whatever
// was made on every exit from Open or Run.
struct SFormatCloser
{
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct SCodecFreer
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SFrameFreer
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SPacketFreer
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SSwrFreer
{
    void operator()(SwrContext* s) const { swr_free(&s); }
};

class CDecodeRun
{
public:
    CDecodeRun(int rate, std::vector<int16_t>& out) : m_rate(rate), m_out(out) {}

    bool Open(const QString& path)
    {
        // This sets FFmpeg's log level for the whole process, not only for this run.
        av_log_set_level(AV_LOG_FATAL);
        // Read as a local file whatever its name looks like, and a playlist
        // in it may not open network addresses or other protocols.
        const QByteArray name = "file:" + QFile::encodeName(path);
        AVFormatContext* format = nullptr;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int opened = avformat_open_input(&format, name.constData(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0)
            return false;
        // Owned from here on, so every later failure closes the input.
        m_format.reset(format);
        if (avformat_find_stream_info(format, nullptr) < 0)
            return false;
        const AVCodec* codec = nullptr;
        // Gives the stream's index and fills in its decoder; a file without audio fails here.
        m_stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            return false;
        m_codec.reset(avcodec_alloc_context3(codec));
        if (!m_codec ||
            avcodec_parameters_to_context(m_codec.get(), format->streams[m_stream]->codecpar) < 0 ||
            avcodec_open2(m_codec.get(), codec, nullptr) < 0)
            return false;
        m_frame.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        return m_frame && m_packet;
    }

    bool Run()
    {
        while (av_read_frame(m_format.get(), m_packet.get()) >= 0) {
            const bool ours = m_packet->stream_index == m_stream;
            const bool sent = !ours || avcodec_send_packet(m_codec.get(), m_packet.get()) >= 0;
            // The packet is unreferenced before its frames are taken, so the same packet can be
            // filled by the next read.
            av_packet_unref(m_packet.get());
            // A damaged packet here and there is skipped, as players do.
            if (ours && sent && !Receive())
                return false;
        }
        // A null packet drains the decoder; Receive then runs to EOF, Flush empties the resampler,
        // and a run that made no samples still fails.
        avcodec_send_packet(m_codec.get(), nullptr);
        return Receive() && Flush() && !m_out.empty();
    }

private:
    bool Receive()
    {
        for (;;) {
            const int got = avcodec_receive_frame(m_codec.get(), m_frame.get());
            // EAGAIN means the decoder needs more input, EOF that it is drained; both end this
            // round without error.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            const bool ok = Convert(m_frame.get());
            av_frame_unref(m_frame.get());
            if (!ok)
                return false;
        }
    }

    bool MakeResampler(const AVFrame* frame)
    {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        AVChannelLayout in{};
        // The frame's own layout is used when it has one, else a default layout for the decoder's
        // channel count.
        if (frame->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&in, &frame->ch_layout);
        else
            av_channel_layout_default(&in, m_codec->ch_layout.nb_channels);
        SwrContext* swr = nullptr;
        const int made =
            swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_S16, m_rate, &in,
                                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        m_swr.reset(swr);
        return made >= 0 && swr && swr_init(swr) >= 0;
    }

    bool Convert(const AVFrame* frame)
    {
        // A frame with no samples is skipped; one with samples but no rate cannot be resampled and
        // fails.
        if (frame->sample_rate <= 0 || frame->nb_samples <= 0)
            return frame->nb_samples == 0;
        // The resampler is made from the first frame with samples and kept for the rest.
        if (!m_swr && !MakeResampler(frame))
            return false;
        return Append(frame->extended_data, frame->nb_samples);
    }

    // With no resampler no frame was ever converted, so there is nothing to drain.
    bool Flush() { return !m_swr || Append(nullptr, 0); }

    bool Append(uint8_t* const* data, int count)
    {
        // An upper bound on the output for these samples plus what the resampler still buffers.
        const int room = swr_get_out_samples(m_swr.get(), count);
        if (room < 0)
            return false;
        const size_t at = m_out.size();
        // At rate 16000 the limit is 600 * 16000 = 9,600,000 samples.
        if (at + size_t(room) > size_t(MaxSeconds * m_rate))
            return false;
        m_out.resize(at + size_t(room));
        auto* target = reinterpret_cast<uint8_t*>(m_out.data() + at);
        const int made =
            swr_convert(m_swr.get(), &target, room, const_cast<const uint8_t**>(data), count);
        if (made < 0)
            return false;
        // The vector is grown to the bound first, then cut back to what swr_convert actually
        // wrote.
        m_out.resize(at + size_t(made));
        return true;
    }

    int m_rate;
    std::vector<int16_t>& m_out;
    std::unique_ptr<AVFormatContext, SFormatCloser> m_format;
    std::unique_ptr<AVCodecContext, SCodecFreer> m_codec;
    std::unique_ptr<AVFrame, SFrameFreer> m_frame;
    std::unique_ptr<AVPacket, SPacketFreer> m_packet;
    std::unique_ptr<SwrContext, SSwrFreer> m_swr;
    int m_stream = -1;
};

} // namespace

bool DecodeSoundFile(const QString& path, int rate, std::vector<int16_t>& mono)
{
    // Cleared first so samples are never appended to old content, and again on failure so no
    // partial sound is returned.
    mono.clear();
    CDecodeRun run(rate, mono);
    const bool ok = run.Open(path) && run.Run();
    if (!ok)
        mono.clear();
    return ok;
}

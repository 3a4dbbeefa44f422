/*
 * Encodes mono float samples with libvorbis and writes them as Ogg pages. writeOggVorbis sets up
 * an Encoder, writes the three header packets, then feeds the samples in chunks and calls drain
 * after each one, which turns buffered samples into blocks, packets and finally pages for
 * writePage. The output goes to a ".part" file that is renamed once it has closed without error.
 */
#include "OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <ctime>
#include <fstream>

namespace mwsound {

namespace {

/// The libvorbis encoder state, cleared in reverse order of set-up.
class Encoder {
public:
    Encoder() { vorbis_info_init(&info); }
    // An early return can leave dsp, block and stream without set-up, so their flags decide what
    // is cleared. The block refers to dsp and dsp to info, hence info goes last.
    ~Encoder()
    {
        if (streamReady) {
            ogg_stream_clear(&stream);
        }
        if (blockReady) {
            vorbis_block_clear(&block);
        }
        if (dspReady) {
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The libvorbis structs hold raw pointers, so a copy would free the same memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool dspReady = false;
    bool blockReady = false;
    bool streamReady = false;
};

void writePage(std::ofstream& out, const ogg_page& page)
{
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

/// Hands the analysed blocks to the stream and writes every full page.
void drain(Encoder& e, std::ofstream& out)
{
    ogg_packet packet;
    ogg_page page;
    // A result of 1 means a block was ready; otherwise the encoder needs more samples first.
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
            ogg_stream_packetin(&e.stream, &packet);
            // Pages come out here once enough data has gathered; the rest waits in the stream for
            // a later call or the final flush.
            while (ogg_stream_pageout(&e.stream, &page)) {
                writePage(out, page);
            }
        }
    }
}

} // namespace

bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int rate, float quality,
                    std::string& error)
{
    Encoder e;
    vorbis_comment_init(&e.comment);
    if (vorbis_encode_init_vbr(&e.info, 1, rate, quality) != 0) {
        error = "the Vorbis encoder refuses rate " + std::to_string(rate);
        return false;
    }
    vorbis_comment_add_tag(&e.comment, "ENCODER", "marblewick-sound");
    vorbis_analysis_init(&e.dsp, &e.info);
    e.dspReady = true;
    vorbis_block_init(&e.dsp, &e.block);
    e.blockReady = true;
    // A fixed serial number keeps the output the same from one build to the next.
    ogg_stream_init(&e.stream, 0x4D57);
    e.streamReady = true;

    const std::string temp = path + ".part";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + temp;
        return false;
    }
    ogg_packet header, commentPacket, codebook;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentPacket, &codebook);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &commentPacket);
    ogg_stream_packetin(&e.stream, &codebook);
    ogg_page page;
    // Flushing forces the headers out now, because Vorbis audio must begin on a fresh page.
    while (ogg_stream_flush(&e.stream, &page)) {
        writePage(out, page);
    }

    constexpr std::size_t kChunk = 4096;
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        // The last chunk may be short: 10000 samples go in as 4096, 4096 and 1808.
        const std::size_t n = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                  samples.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        drain(e, out);
    }
    vorbis_analysis_wrote(&e.dsp, 0); // end of stream
    drain(e, out);
    while (ogg_stream_flush(&e.stream, &page)) {
        writePage(out, page);
    }
    // Closing writes out buffered data, so the check after it catches a full disk as well as
    // earlier failed writes.
    out.close();
    if (!out) {
        std::remove(temp.c_str());
        error = "cannot write " + temp;
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot move " + temp + " to " + path;
        return false;
    }
    return true;
}

} // namespace mwsound

#include "SpeechSynth.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace mwsound {

namespace {

std::uint32_t le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

/// A private temporary folder removed with everything in it when this goes.
class TempDir {
public:
    TempDir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/marblewick-sound.XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) {
            path_ = buffer.data();
        }
    }
    ~TempDir()
    {
        for (const auto& f : files_) {
            unlink(f.c_str());
        }
        if (!path_.empty()) {
            rmdir(path_.c_str());
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }
    /// A file name inside the folder, removed with it.
    std::string file(const std::string& name)
    {
        files_.push_back(path_ + "/" + name);
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

} // namespace

bool readWav(const std::vector<std::uint8_t>& bytes, Clip& clip, std::string& error)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return false;
    }
    int channels = 0;
    int bits = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = le32(chunk + 4);
        const std::size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > bytes.size() || le16(bytes.data() + body) != 1) {
                error = "WAVE format is not plain PCM";
                return false;
            }
            channels = le16(bytes.data() + body + 2);
            clip.rate = static_cast<int>(le32(bytes.data() + body + 4));
            bits = le16(bytes.data() + body + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (channels < 1 || (bits != 8 && bits != 16) || clip.rate <= 0) {
                error = "WAVE data before a usable format chunk";
                return false;
            }
            // A synthesiser writing to a pipe leaves the size open; take what is there.
            const std::size_t available = std::min(size, bytes.size() - body);
            const std::size_t frame = static_cast<std::size_t>(channels) * (bits / 8);
            clip.samples.clear();
            for (std::size_t at = body; at + frame <= body + available; at += frame) {
                const float v = bits == 16 ? static_cast<std::int16_t>(le16(bytes.data() + at)) / 32768.0f
                                           : (bytes[at] - 128) / 128.0f;
                clip.samples.push_back(v);
            }
            return true;
        }
        pos = body + size + (size & 1);
    }
    error = "WAVE file has no data";
    return false;
}

bool speak(const std::string& program, const Speech& speech, Clip& clip, std::string& error)
{
    TempDir dir;
    if (!dir.ok()) {
        error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return false;
    }
    const std::string textFile = dir.file("text.txt");
    const std::string wavFile = dir.file("speech.wav");
    {
        std::ofstream out(textFile, std::ios::binary);
        out << speech.text << '\n';
        if (!out) {
            error = "cannot write " + textFile;
            return false;
        }
    }
    const std::string pitch = std::to_string(speech.pitch);
    const std::string speed = std::to_string(speech.speed);
    std::vector<std::string> args{program, "-v", speech.voice, "-p", pitch, "-s", speed, "-f", textFile, "-w", wavFile};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // espeak-ng opens its sound output even when it writes a file, and the
    // sound server's client library then makes folders in the home and the
    // temporary folder: a server address where nothing listens keeps it from
    // starting one or writing anything.
    std::vector<std::string> environment{"PULSE_SERVER=unix:" + dir.file("no-sound-server")};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "PULSE_SERVER=", 13) != 0) {
            environment.emplace_back(*entry);
        }
    }
    std::vector<char*> envp;
    for (auto& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (spawned != 0) {
        error = "cannot run " + program + ": " + std::strerror(spawned);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = program + " failed for \"" + speech.text + "\"";
        return false;
    }
    std::ifstream in(wavFile, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!readWav(bytes, clip, error)) {
        error = program + " output: " + error;
        return false;
    }
    return true;
}

} // namespace mwsound

#include "platform/mp3_stream.h"

#include <mpg123.h>

#include <cstring>

#include "platform/regular_file.h"

namespace vt {

namespace {

// Largest music file read (a few minutes of music at a high bit rate).
constexpr std::uint64_t kMaxMusicFileBytes = 64ull << 20;

class Mp3Stream final : public Mixer::MusicSource {
public:
    ~Mp3Stream() override {
        if (handle_) mpg123_delete(handle_);
    }

    bool Open(FileBytes file) {
        file_ = std::move(file);
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_) return false;
        // Our output format only: the decoder resamples and mixes to it.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, kMixRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
        if (!Restart()) return false;
        // The file must give audio at all, or looping it would spin.
        std::int16_t probe[2 * 64];
        const std::size_t got = Decode(probe, 64);
        if (got == 0) return false;
        return Restart();
    }

    std::size_t Read(std::int16_t* out, std::size_t frames) override {
        std::size_t done = 0;
        bool restarted = false;
        while (done < frames) {
            const std::size_t got = Decode(out + done * 2, frames - done);
            done += got;
            if (done == frames) break;
            if (got == 0) {
                // End of the file: loop from its start, once per call at most without new audio.
                if (restarted || !Restart()) break;
                restarted = true;
            } else {
                restarted = false;
            }
        }
        return done;
    }

private:
    bool Restart() {
        mpg123_close(handle_);
        if (mpg123_open_feed(handle_) != MPG123_OK) return false;
        fed_ = false;
        return true;
    }

    // Decodes up to `frames` frames; 0 at the end of the file or on a decoding error.
    std::size_t Decode(std::int16_t* out, std::size_t frames) {
        std::size_t done = 0;
        while (done < frames) {
            std::size_t bytes = 0;
            const int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + done * 2),
                                           (frames - done) * 2 * sizeof(std::int16_t), &bytes);
            done += bytes / (2 * sizeof(std::int16_t));
            if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && bytes > 0)) continue;
            if (result == MPG123_NEED_MORE && !fed_) {
                // The whole file is fed once; the decoder keeps its own position in it.
                fed_ = true;
                if (mpg123_feed(handle_, reinterpret_cast<const unsigned char*>(file_.bytes.get()), file_.size) !=
                    MPG123_OK)
                    break;
                continue;
            }
            break;
        }
        return done;
    }

    FileBytes file_;
    mpg123_handle* handle_ = nullptr;
    bool fed_ = false;
};

}  // namespace

std::shared_ptr<Mixer::MusicSource> OpenMp3Stream(const std::filesystem::path& path) {
    FileBytes file = ReadRegularFile(path, kMaxMusicFileBytes);
    if (!file.bytes) return nullptr;
    auto stream = std::make_shared<Mp3Stream>();
    if (!stream->Open(std::move(file))) return nullptr;
    return stream;
}

}  // namespace vt

// A music stream: an MP3 file decoded as it plays, at the mixer's rate and format, looping from
// its start without end. Decoding is bounded by the file: a damaged file ends in silence.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/sound_mixer.h"

namespace vt {

// Opens the file for endless looping; null when it cannot be opened or holds no MP3 audio.
std::shared_ptr<Mixer::MusicSource> OpenMp3Stream(const std::filesystem::path& path);

}  // namespace vt

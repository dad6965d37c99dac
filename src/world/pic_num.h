// A unit model (section PICNUMS): the parts, meshes, textures and skins a unit class is drawn with.
// In memory only. Texture slots hold a texture handle once the model's textures are loaded.
#pragma once

#include <cstdint>

namespace vt {

struct PicNum {
    std::uint8_t partFlags[4];   // per part: 0x80 exists, 0x40 uses meshB, 0x20 turns with heading
    std::uint8_t partFlags2[4];  // per part: 0x10 drawn only while the camera is tilted
    std::uint8_t partSubset[4];  // low nibble: mesh subset, 15 = all
    std::uint8_t partKind[4];
    std::uint16_t meshA;
    std::uint16_t meshB;
    std::uint32_t textures[4];   // texture handles (the names until the textures are loaded)
    std::uint32_t skins[26];     // region skins 'A'..'Z', loaded lazily
    float pictureScale;          // 0 becomes 1.0

    // Completes a PICNUMS row: the texture names become loaded textures, a scale of 0 becomes 1.0.
    void LoadTextures();
};
static_assert(sizeof(PicNum) == 144);

}  // namespace vt

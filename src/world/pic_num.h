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

inline constexpr int kPicNumTextures = 4;

// What unit models need of the shell's texture list. The shell installs its implementation at
// start-up; until then (and whenever none is installed) the shell's default answers.
class ModelTextures {
public:
    // The texture of the data path `path` ("-GRAPHICS\MESHES\NAME.DDS", the leading '-' asking
    // for a deferred load): the one already in the texture list with that path, compared without
    // the '-', or a new DXT5 texture made with `scale`. A texture handle; 0 when none is made.
    virtual std::uint32_t FindOrCreate(const char* path, float scale) = 0;
    // The settings switch Unitbitshires: unit textures at full resolution.
    virtual bool UnitTexturesHighRes() const = 0;

protected:
    ~ModelTextures() = default;
};

// Installs the textures the unit models use; null returns to the shell's default.
void SetModelTextures(ModelTextures* textures);
// The shell's default model textures (defined in the shell).
ModelTextures& ShellModelTextures();

}  // namespace vt

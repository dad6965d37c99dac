// A 3D model of the map view, loaded from a text .X file with one texture per material and drawn
// subset by subset (a subset per material) at a placement on the world frame of the quad batch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_device.h"

namespace vt {

class Texture;

// Scale x, y, z; yaw, pitch, roll (radians); position x, y, z.
struct MeshPlacement {
    float scaleX, scaleY, scaleZ;
    float yaw, pitch, roll;
    float x, y, z;
};

class Mesh {
public:
    // `fileName` is the game path of the .X file. 0, or 0x80004005 when it cannot be read.
    std::int32_t Load(const char* fileName);
    // Draws every subset (-1) or one. 0x80004005 for a mesh that did not load.
    std::int32_t Draw(float offsetX, float offsetY, std::int32_t subset, const MeshPlacement& placement,
                      Texture* overrideTexture, std::uint32_t textureFactor, Texture* secondTexture);
    bool Loaded() const { return loaded_; }

    // One Texture per material, null for a material without one; shared with every other user of
    // the same file.
    std::vector<Texture*> materialTextures;
    std::uint32_t materialCount = 0;

private:
    bool loaded_ = false;
    // Each subset's triangles, three vertices a triangle.
    std::vector<std::vector<WorldVertex>> subsets_;
};

// The texture path of a material's texture name: "GRAPHICS\MESHES\<name>" with its last four
// characters made ".DDS", at most 63 characters; empty when the name is not a plain file name or
// the path would not fit.
std::string MeshTexturePath(std::string_view textureFile);

}  // namespace vt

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
    // The placement as a matrix in the frame of the world transform a draw starts from: the
    // move, the model's scale, the stand-up turn, then the placement's turn (applied to a vertex
    // in the reverse order).
    static Matrix4 PlacementMatrix(float offsetX, float offsetY, const MeshPlacement& placement);
    // The device texture a subset is drawn with (null: none): asked for again while it is still
    // missing, as every draw does.
    static DeviceTexture DrawableTexture(Texture* texture);
    // Subset s's triangles, three vertices a triangle (empty past the last subset).
    const std::vector<WorldVertex>& SubsetVertices(std::uint32_t s) const;

    // One Texture per material, null for a material without one; shared with every other user of
    // the same file.
    std::vector<Texture*> materialTextures;
    std::uint32_t materialCount = 0;

private:
    bool loaded_ = false;
    // Each subset's triangles, three vertices a triangle.
    std::vector<std::vector<WorldVertex>> subsets_;
};

// Mesh draws gathered on the processor, for layers that draw a mesh on thousands of hexes: each
// Add places the mesh's vertices as Mesh::Draw would (on the world transform that is in force
// when the batch is drawn), with its colour in the vertices, and Draw sends each group of one
// stage setup (the stage 0 and stage 1 textures) as one triangle list, texture x vertex colour,
// which draws the pixels the texture factor drew. Groups are drawn bucket by bucket; within a
// bucket in the order of their first draw, each group's draws in the order they came. Its memory
// is kept from frame to frame: once warm, a frame allocates nothing. Window thread only.
class MeshBatch {
public:
    static constexpr std::int32_t kBuckets = 4;
    // Every subset of `mesh` into bucket `bucket` (0 .. kBuckets - 1).
    void Add(const Mesh& mesh, float offsetX, float offsetY, const MeshPlacement& placement, Texture* overrideTexture,
             std::uint32_t colour, Texture* secondTexture, std::int32_t bucket);
    // Draws the groups on the quad batch's world frame (the top of its matrix stack) and empties
    // the batch. The stage combiner is texture x texture factor afterwards, as for Mesh::Draw.
    void Draw();
    void Clear();
    std::uint32_t GroupCount() const { return std::uint32_t(used_); }

private:
    struct Group {
        std::int32_t bucket = 0;
        DeviceTexture stage0 = 0;
        DeviceTexture stage1 = 0;
        std::vector<WorldVertex> vertices;
    };
    std::vector<WorldVertex>& GroupFor(std::int32_t bucket, DeviceTexture stage0, DeviceTexture stage1);
    std::vector<Group> groups_;
    std::size_t used_ = 0;
};

// The texture path of a material's texture name: "GRAPHICS\MESHES\<name>" with its last four
// characters made ".DDS", at most 63 characters; empty when the name is not a plain file name or
// the path would not fit.
std::string MeshTexturePath(std::string_view textureFile);

}  // namespace vt

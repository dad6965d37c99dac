// Text .X model files: frames with their transformation matrices, meshes, their materials (with
// a texture file name) and texture coordinates; normals are read past (drawing is unlit). Every
// count and index is checked against the file, and a file that disagrees with itself is refused.
// All meshes of a file become one model, each placed by its frames; its triangles are grouped by
// material (a subset per material).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct XModel {
    struct Vertex {
        float x, y, z, u, v;
    };
    struct Material {
        float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
        std::string textureFile;  // empty: none
    };
    std::vector<Vertex> vertices;
    // Three vertex indexes a triangle, and the material of each triangle.
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> triangleMaterials;
    std::vector<Material> materials;
};

// Reads a text .X file held in memory. False with `error` set when it is not one or disagrees
// with itself.
bool ParseXModel(std::string_view text, XModel& model, std::string* error = nullptr);

}  // namespace vt

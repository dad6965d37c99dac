/*
 * Loads the map view's models and draws them either one at a time or gathered into a batch.
 * Mesh::Load turns a model file into one unindexed triangle list per material and looks up that
 * material's texture. Mesh::Draw sends those lists through the quad batch's matrix stack.
 * MeshBatch::Add computes the same placement as a matrix, moves the vertices itself and collects
 * them by bucket and texture pair until MeshBatch::Draw sends them. The display owns the meshes in
 * a slot table, while the textures they point to are shared.
 */
#include "shell/mesh.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/matrix.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/result_codes.h"
#include "platform/x_file.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "world/text_reader.h"

namespace vt {

namespace {

constexpr std::string_view kMeshTextureFolder = "GRAPHICS\\MESHES\\";
// The folder takes 16 characters and the NUL one, so a texture name may have up to 47.
constexpr std::size_t kTexturePathCapacity = 64;  // with its terminating NUL
constexpr std::uint64_t kMaxMeshFileBytes = 64ull << 20;
// Models are drawn eight times their file size, lying on the map plane.
constexpr float kModelScale = 8.0f;
// Minus a quarter turn in radians, passed as the pitch.
constexpr float kStandUp = -1.5707964f;
constexpr float kAboveMap = 0.1f;

}  // namespace

std::string MeshTexturePath(std::string_view textureFile) {
    if (!IsPlainFileName(textureFile)) return {};
    std::string path(kMeshTextureFolder);
    path += textureFile;
    if (path.size() + 1 > kTexturePathCapacity) return {};
    // The folder alone is longer than four characters, so the subtraction cannot wrap. "HULL.TGA"
    // becomes "HULL.DDS", and the length stays what was checked above.
    path.replace(path.size() - 4, 4, ".DDS");
    return path;
}

// Resolves, reads and parses before any member is written, so a failure leaves the mesh as it was.
// loaded_ is set last, once textures and triangles both stand.
std::int32_t Mesh::Load(const char* fileName) {
    const PathResult path = ResolveGamePath(DataRoot(), fileName ? fileName : "");
    if (!path) {
        LogLine("Mesh %s: %s\n", fileName ? fileName : "", PathErrorText(path.error()));
        return kResultFail;
    }
    const FileBytes file = ReadRegularFile(path.path(), kMaxMeshFileBytes);
    if (!file.bytes) {
        LogLine("Mesh %s: %s\n", fileName, FileRefusalText(file.refusal));
        return kResultFail;
    }
    XModel model;
    std::string error;
    if (!ParseXModel(std::string_view(file.bytes.get(), file.size), model, &error)) {
        LogLine("Mesh %s: %s\n", fileName, error.c_str());
        return kResultFail;
    }
    materialCount = std::uint32_t(model.materials.size());
    // Kept the same length as subsets_, since the draws index both with one subset number. Null
    // entries stay for materials without a usable texture.
    materialTextures.assign(materialCount, nullptr);
    for (std::uint32_t m = 0; m < materialCount; ++m) {
        const std::string& name = model.materials[m].textureFile;
        if (name.empty()) continue;
        const std::string texturePath = MeshTexturePath(name);
        if (texturePath.empty()) {
            LogLine("Mesh %s: material %u names texture \"%s\", which is not a plain file name that fits; it has no texture\n",
                    fileName, m, name.c_str());
            continue;
        }
        materialTextures[m] = TheDisplay().FindOrLoadTexture(texturePath.c_str());
    }
    subsets_.assign(materialCount, {});
    for (std::size_t t = 0; t < model.triangleMaterials.size(); ++t) {
        // Indices are resolved here, so shared corners are copied: triangle 2 reads indices 6, 7
        // and 8 and appends three vertices to its material's list. The draws then need no index
        // buffer.
        std::vector<WorldVertex>& subset = subsets_[model.triangleMaterials[t]];
        for (int c = 0; c < 3; ++c) {
            const XModel::Vertex& v = model.vertices[model.indices[t * 3 + std::size_t(c)]];
            // Opaque white leaves the texture's colours alone under vertex colouring;
            // MeshBatch::Add puts its own colour in its copy.
            subset.push_back(WorldVertex{v.x, v.y, v.z, 0xFFFFFFFFu, v.u, v.v, 0.0f, 0.0f});
        }
    }
    loaded_ = true;
    return kResultOk;
}

// Each new factor goes on the left, and vertices are rows, so the leftmost factor acts first. The
// steps must stay those of Mesh::Draw, or batched and single draws of one placement would differ.
Matrix4 Mesh::PlacementMatrix(float offsetX, float offsetY, const MeshPlacement& placement) {
    Matrix4 m = TranslationMatrix(placement.x + offsetX, placement.y + offsetY, placement.z + kAboveMap);
    m = Multiply(ScalingMatrix(kModelScale * placement.scaleX, kModelScale * placement.scaleY,
                               kModelScale * placement.scaleZ),
                 m);
    m = Multiply(YawPitchRollMatrix(0.0f, kStandUp, 0.0f), m);
    return Multiply(YawPitchRollMatrix(placement.yaw, placement.pitch, placement.roll), m);
}

// Returns 0 when there is nothing to draw with yet, and callers skip the subset. A texture with a
// name is left to the loader, while one without a name but with a known size is created on the
// spot.
DeviceTexture Mesh::DrawableTexture(Texture* texture) {
    if (texture == nullptr) return 0;
    if (!texture->texture) {
        // Asked for again every frame it is still missing; drawn once it is there.
        if (!texture->name.empty()) {
            // A texture marked failed is not requested again, which keeps a bad file from being
            // retried each frame.
            if (!texture->Has(Texture::TEX_FAILED)) texture->MarkPending();
        } else if (texture->levelDesc.width != 0) {
            texture->CreateDeviceTexture(texture->levelDesc.width, texture->levelDesc.height);
        }
    }
    // Read again after the branches, so a device texture created just above serves this same call.
    return texture->texture;
}

const std::vector<WorldVertex>& Mesh::SubsetVertices(std::uint32_t s) const {
    // Static, so the reference returned for a subset out of range stays valid after the call.
    static const std::vector<WorldVertex> kNone;
    return s < subsets_.size() ? subsets_[s] : kNone;
}

std::int32_t Mesh::Draw(float offsetX, float offsetY, std::int32_t subset, const MeshPlacement& placement,
                        Texture* overrideTexture, std::uint32_t textureFactor, Texture* secondTexture) {
    if (!loaded_) return kResultFail;
    DisplayDevice* device = TheDisplay().Device();
    // Having no device is no error: the draw is skipped and reported as done. This return and the
    // one above come before the Push, which keeps the stack balanced.
    if (device == nullptr || !device->Exists()) return kResultOk;
    QuadBatch& batch = TheQuadBatch();
    MatrixStack& stack = batch.matrixStack;
    stack.Push();
    stack.TranslateLocal(placement.x + offsetX, placement.y + offsetY, placement.z + kAboveMap);
    stack.ScaleLocal(kModelScale * placement.scaleX, kModelScale * placement.scaleY, kModelScale * placement.scaleZ);
    stack.RotateYawPitchRollLocal(0.0f, kStandUp, 0.0f);
    stack.RotateYawPitchRollLocal(placement.yaw, placement.pitch, placement.roll);
    device->SetTransform(TransformKind::kWorld, stack.Top());
    device->SetTextureFactor(textureFactor);

    // Any negative subset means all. Subset 2 gives the range 2 to 3, and a subset past the last
    // material makes the loop run zero times.
    const std::uint32_t first = subset < 0 ? 0 : std::uint32_t(subset);
    const std::uint32_t last = subset < 0 ? materialCount : first + 1;
    for (std::uint32_t s = first; s < last && s < materialCount; ++s) {
        const DeviceTexture deviceTexture = DrawableTexture(overrideTexture ? overrideTexture : materialTextures[s]);
        if (deviceTexture == 0) continue;
        // The second texture is taken as it stands, 0 if it has no device texture yet; unlike the
        // first, it is not requested here.
        batch.SetTextures(deviceTexture, secondTexture ? secondTexture->texture.load() : 0, 0);
        if (!subsets_[s].empty()) device->DrawWorldTriangles(subsets_[s].data(), std::uint32_t(subsets_[s].size()));
    }
    stack.Pop();
    return kResultOk;
}

// ---- The mesh batch ----

std::vector<WorldVertex>& MeshBatch::GroupFor(std::int32_t bucket, DeviceTexture stage0, DeviceTexture stage1) {
    // A linear search over the groups in use; entries from used_ on are emptied leftovers and must
    // not match.
    for (std::size_t g = 0; g < used_; ++g) {
        Group& group = groups_[g];
        if (group.bucket == bucket && group.stage0 == stage0 && group.stage1 == stage1) return group.vertices;
    }
    // A leftover group is reused with its vertex memory before the vector grows. Growing may move
    // the groups, so a returned reference holds only until the next call.
    if (used_ == groups_.size()) groups_.emplace_back();
    Group& group = groups_[used_++];
    group.bucket = bucket;
    group.stage0 = stage0;
    group.stage1 = stage1;
    group.vertices.clear();
    return group.vertices;
}

void MeshBatch::Add(const Mesh& mesh, float offsetX, float offsetY, const MeshPlacement& placement,
                    Texture* overrideTexture, std::uint32_t colour, Texture* secondTexture, std::int32_t bucket) {
    if (!mesh.Loaded()) return;
    DisplayDevice* device = TheDisplay().Device();
    if (device == nullptr || !device->Exists()) return;
    // Out-of-range buckets go to the nearest end, 7 to 3 and -1 to 0; otherwise Draw would never
    // reach their group.
    bucket = std::clamp(bucket, 0, kBuckets - 1);
    const DeviceTexture stage1 = secondTexture ? secondTexture->texture.load() : 0;
    const Matrix4 m = Mesh::PlacementMatrix(offsetX, offsetY, placement);
    for (std::uint32_t s = 0; s < mesh.materialCount; ++s) {
        const DeviceTexture stage0 = Mesh::DrawableTexture(overrideTexture ? overrideTexture : mesh.materialTextures[s]);
        const std::vector<WorldVertex>& source = mesh.SubsetVertices(s);
        if (stage0 == 0 || source.empty()) continue;
        std::vector<WorldVertex>& out = GroupFor(bucket, stage0, stage1);
        for (const WorldVertex& v : source) {
            WorldVertex placed = v;
            // Row vector times matrix, with the translation in row 3. A vertex at the origin lands
            // at the placement's position plus the offsets, raised by 0.1.
            placed.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
            placed.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
            placed.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
            placed.colour = colour;
            out.push_back(placed);
        }
    }
}

void MeshBatch::Draw() {
    DisplayDevice* device = TheDisplay().Device();
    if (used_ == 0 || device == nullptr || !device->Exists()) {
        // Emptied even when nothing can be drawn, so that vertices do not pile up while the device
        // is gone.
        Clear();
        return;
    }
    QuadBatch& batch = TheQuadBatch();
    device->SetTransform(TransformKind::kWorld, batch.matrixStack.Top());
    batch.Apply(StageSetup::kTextured);
    // Groups made for buckets 2, 0 and 2 are drawn second, first, third: the outer loop orders the
    // buckets and the inner one keeps the order of creation.
    for (std::int32_t bucket = 0; bucket < kBuckets; ++bucket) {
        for (std::size_t g = 0; g < used_; ++g) {
            const Group& group = groups_[g];
            if (group.bucket != bucket || group.vertices.empty()) continue;
            batch.SetTextures(group.stage0, group.stage1, 0);
            device->DrawWorldTriangles(group.vertices.data(), std::uint32_t(group.vertices.size()));
        }
    }
    // Mesh::Draw sets a texture factor but no stage setup, so the factor setup must be back in
    // force before it runs again.
    batch.Apply(StageSetup::kTextureFactor);
    Clear();
}

void MeshBatch::Clear() {
    for (std::size_t g = 0; g < used_; ++g) groups_[g].vertices.clear();
    used_ = 0;
}

Mesh* Display::MeshAt(std::int32_t slot) const {
    if (slot < 0 || slot >= kMeshSlots) return nullptr;
    return meshTable_[slot].get();
}

// The slot keeps its mesh even when loading fails, so a bad file is not read again until
// FreeMeshes. While the slot is filled, `fileName` is ignored. Callers must ask Loaded() rather
// than test for null.
Mesh* Display::LoadMesh(std::int32_t slot, const char* fileName) {
    if (slot < 0 || slot >= kMeshSlots) return nullptr;
    std::unique_ptr<Mesh>& held = meshTable_[slot];
    if (!held) {
        held = std::make_unique<Mesh>();
        held->Load(fileName);
    }
    return held.get();
}

void Display::LoadMapMeshes() {
    LoadMesh(kHudMeshSlot, "GRAPHICS\\MESHES\\HUD.x");
    LoadMesh(kFlatMeshSlot, "GRAPHICS\\MESHES\\FlatMesh.x");
    LoadMesh(kTerrainMeshSlot, "GRAPHICS\\MESHES\\TER000.x");
}

// Pointers handed out by MeshAt and LoadMesh are dead after this; the textures are not released
// here.
void Display::FreeMeshes() {
    for (std::unique_ptr<Mesh>& mesh : meshTable_) mesh.reset();
}

}  // namespace vt

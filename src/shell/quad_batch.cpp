/*
 * Turns quads into vertices in two arrays, one for screen and one for world, and hands them to the
 * display device in runs. An add call first flushes its own pending run if the filter, a texture
 * or the stage 1 mask has to change, then makes room, works out texture coordinates and appends
 * six vertices. Flush writes and draws the vertices between the flushed and written counters. Both
 * paths share the filter and texture caches, so each leaves them matching what it set on the
 * device. Init must succeed before quads are accepted, because it gives the arrays their size.
 */
#include "shell/quad_batch.h"

#include <cmath>
#include <utility>

#include "platform/result_codes.h"
#include "platform/window_system.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "shell/shell_services.h"
#include "shell/texture.h"

namespace vt {

namespace {

// A stage whose texture the cache no longer knows (after a state block): no handle is this.
constexpr DeviceTexture kForgottenTexture = ~DeviceTexture(0);

bool VideoFix() { return TheAppSettings().Has(AppSettings::SettingFlag::UseVideofix); }

SamplerFilter FilterOfMode(std::int32_t mode) {
    // Only the low byte counts. Modes 0 and 2 reach the default, as would a value above 4, which
    // is why AddScreenQuad tests the range before it calls.
    switch (mode & 0xFF) {
        case 1: return SamplerFilter::kNone;
        case 3: return SamplerFilter::kLinear;
        case 4: return SamplerFilter::kAnisotropic;
        default: return SamplerFilter::kPoint;
    }
}

// Texture coordinates of a source rectangle: with a rectangle and a texture, its pixels over the
// texture's size and scale; else the whole texture.
struct Uv {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

Uv SourceUv(const IntRect* source, float width, float height, float scale) {
    Uv uv;
    // A zero size would divide by zero below, so it yields the whole texture, 0 to 1, just as a
    // null rectangle does.
    if (source == nullptr || width == 0.0f || height == 0.0f) return uv;
    // For example, a left edge of 64 on a width of 256 gives 0.25 at scale 1 and 0.125 at scale 2.
    uv.u0 = float(source->left) / width / scale;
    uv.v0 = float(source->top) / height / scale;
    uv.u1 = float(source->right) / width / scale;
    uv.v1 = float(source->bottom) / height / scale;
    return uv;
}

// Mirroring exchanges the coordinates of both stages: across (u) and up and down (v).
void Mirror(Uv& stage0, Uv& stage1, std::int32_t mirrorH, std::int32_t mirrorV) {
    // Only texture coordinates change places. The corner positions stay put, so mirroring does not
    // reverse the winding of the triangles.
    if (mirrorH) {
        std::swap(stage0.u0, stage0.u1);
        std::swap(stage1.u0, stage1.u1);
    }
    if (mirrorV) {
        std::swap(stage0.v0, stage0.v1);
        std::swap(stage1.v0, stage1.v1);
    }
}

// The six vertices of a quad, BL, TL, BR, TR, BR, TL, with stage 1 spanning the whole quad.
template <class V>
void StoreQuad(V* out, const V& tl, const V& br, const V& bl, const V& tr) {
    // The triangles BL, TL, BR and TR, BR, TL share the TL-BR diagonal and turn the same way.
    // Reordering one of them alone would give it the opposite facing.
    out[0] = bl;
    out[1] = tl;
    out[2] = br;
    out[3] = tr;
    out[4] = br;
    out[5] = tl;
}

}  // namespace

QuadBatch& TheQuadBatch() {
    // The object is not deleted, so it can still be used while other static objects are destroyed
    // at exit.
    static QuadBatch* batch = new QuadBatch;  // the display's drawing half, for the whole run
    return *batch;
}

DisplayDevice* QuadBatch::Device() const {
    // A display without a device and a device that reports it does not exist look the same to
    // callers. Init then fails, while the drawing calls do nothing and return kResultOk.
    DisplayDevice* device = TheDisplay().Device();
    return device && device->Exists() ? device : nullptr;
}

std::int32_t QuadBatch::Init() {
    DisplayDevice* device = Device();
    if (device == nullptr) return kResultFail;
    // Clearing the counters discards quads not drawn yet.
    screenWritten = screenFlushed = worldWritten = worldFlushed = 0;
    screenPending = worldPending = 0;
    // The add functions compare the array size with kVertexCapacity and ignore quads until this
    // has run. The full size also lets them store by index without growing the array.
    screenVertices.assign(kVertexCapacity, ScreenVertex{});
    worldVertices.assign(kVertexCapacity, WorldVertex{});
    filterMode = -1;
    device->SetTexture(0, 0);
    device->SetTexture(1, 0);
    // The cache must agree with the two empty stages just set, or the next SetTextures would skip
    // a change that is needed.
    stageTexture[0] = stageTexture[1] = 0;
    Apply(StageSetup::kCommon);
    matrixStack = MatrixStack();
    return kResultOk;
}

// Acts on the device at once, without flushing pending quads or touching the texture and filter
// caches. SetTextures therefore flushes before it calls this.
void QuadBatch::Apply(StageSetup setup) {
    DisplayDevice* device = Device();
    if (device == nullptr) return;
    switch (setup) {
        case StageSetup::kUntextured: device->SetStageCombiner(StageCombiner::kDiffuse); break;
        case StageSetup::kTextured: device->SetStageCombiner(StageCombiner::kTextureTimesDiffuse); break;
        case StageSetup::kTextureFactor: device->SetStageCombiner(StageCombiner::kTextureTimesFactor); break;
        case StageSetup::kStage1Mask:
            device->SetStage1Mask(true);
            device->SetSamplerFilter(1, SamplerFilter::kLinear);
            break;
        case StageSetup::kCommon: device->ApplyCommonStates(TheDisplay().mipFiltering != 0); break;
    }
}

void QuadBatch::SetTextures(DeviceTexture stage0, DeviceTexture stage1, std::int32_t applyStageStates) {
    DisplayDevice* device = Device();
    if (device == nullptr) return;
    if (stage0 != stageTexture[0]) {
        // Pending quads were added for the old texture, so they must be drawn before the stage
        // changes.
        if (screenPending) FlushScreenQuads();
        if (stage0 == 0 && applyStageStates) Apply(StageSetup::kUntextured);
        // The combiner is set only on going from no texture, or a forgotten one, to a texture. A
        // change from one texture to another keeps the combiner in force.
        if (stage0 != 0 && (stageTexture[0] == 0 || stageTexture[0] == kForgottenTexture) && applyStageStates)
            Apply(StageSetup::kTextured);
        device->SetTexture(0, stage0);
        stageTexture[0] = stage0;
    }
    if (stage1 != stageTexture[1]) {
        if (screenPending) FlushScreenQuads();
        // The mask is switched whatever applyStageStates says; that flag governs stage 0 only.
        if (stage1 == 0) device->SetStage1Mask(false);
        else if (stageTexture[1] == 0 || stageTexture[1] == kForgottenTexture) Apply(StageSetup::kStage1Mask);
        device->SetTexture(1, stage1);
        stageTexture[1] = stage1;
    }
}

std::int32_t QuadBatch::AddScreenQuad(Texture* texture, float xTL, float yTL, float xBR, float yBR, float xBL, float yBL,
                                      float xTR, float yTR, float z, std::int32_t mirrorH, std::int32_t mirrorV,
                                      std::uint32_t colour, const IntRect* sourceRect, std::int32_t mode, float angle) {
    DisplayDevice* device = Device();
    if (device == nullptr || screenVertices.size() < kVertexCapacity) return kResultOk;
    if (glyphsPending) TheShellServices().FlushFontBatches();
    const DeviceTexture deviceTexture = texture ? texture->texture.load() : 0;
    if (mode != filterMode) {
        // A mode above 4 still ends the batch and is remembered below, but leaves the sampler as
        // it was.
        if (screenPending) FlushScreenQuads();
        if ((mode & 0xFF) <= 4) device->SetSamplerFilter(0, FilterOfMode(mode));
    }
    SetTextures(deviceTexture, 0, 1);
    // At 588 vertices a quad still fits and brings the count to 594. The next one finds 594 above
    // 592, flushes and starts again at 0, so no store passes the 600 allocated. With the video fix
    // every quad starts at 0 and forms its own batch.
    if (screenWritten > kRestartAbove || VideoFix()) {
        if (screenPending) FlushScreenQuads();
        screenWritten = screenFlushed = 0;
    }
    Uv uv;
    if (texture) uv = SourceUv(sourceRect, float(texture->levelDesc.width), float(texture->levelDesc.height), texture->scale);
    Uv stage1;
    Mirror(uv, stage1, mirrorH, mirrorV);
    // All four corners move by half a pixel, so 10 becomes 9.5 and the size is unchanged. World
    // quads get no such shift.
    ScreenVertex tl{xTL - 0.5f, yTL - 0.5f, z, 1.0f, colour, uv.u0, uv.v0, stage1.u0, stage1.v0};
    ScreenVertex br{xBR - 0.5f, yBR - 0.5f, z, 1.0f, colour, uv.u1, uv.v1, stage1.u1, stage1.v1};
    ScreenVertex bl{xBL - 0.5f, yBL - 0.5f, z, 1.0f, colour, uv.u0, uv.v1, stage1.u0, stage1.v1};
    ScreenVertex tr{xTR - 0.5f, yTR - 0.5f, z, 1.0f, colour, uv.u1, uv.v0, stage1.u1, stage1.v0};
    if (angle != 0.0f) {
        const float cx = xTL + (xBR - xTL) * 0.5f;
        const float cy = yTL + (yBR - yTL) * 0.5f;
        // The doubling means an angle of pi/4 gives a quarter turn: a corner offset of (10, 0)
        // from the centre becomes (0, 10).
        const float c = std::cos(2.0f * angle);
        const float s = std::sin(2.0f * angle);
        for (ScreenVertex* v : {&tl, &br, &bl, &tr}) {
            const float dx = v->x - cx;
            const float dy = v->y - cy;
            v->x = cx + dx * c - dy * s;
            v->y = cy + dx * s + dy * c;
        }
    }
    StoreQuad(&screenVertices[screenWritten], tl, br, bl, tr);
    screenWritten += 6;
    filterMode = mode;
    screenPending = 1;
    return kResultOk;
}

// The references pick one set of counters, so both kinds share the same steps while their runs
// stay independent.
std::int32_t QuadBatch::Flush(VertexKind kind) {
    const bool screen = kind == VertexKind::kScreen;
    std::uint32_t& written = screen ? screenWritten : worldWritten;
    std::uint32_t& flushed = screen ? screenFlushed : worldFlushed;
    std::int32_t& pending = screen ? screenPending : worldPending;
    if (written == flushed) return kResultOk;
    DisplayDevice* device = Device();
    const std::uint32_t stride = screen ? sizeof(ScreenVertex) : sizeof(WorldVertex);
    const void* data = screen ? static_cast<const void*>(&screenVertices[flushed]) : static_cast<const void*>(&worldVertices[flushed]);
    // A batch the buffer cannot take is dropped, not drawn from stale vertices.
    if (device && device->WriteVertices(flushed * stride, data, (written - flushed) * stride, flushed == 0 || VideoFix())) {
        currentKind = kind;
        // With 12 vertices flushed and 24 written, this draws 4 triangles starting at vertex 12.
        device->DrawTriangles(kind, flushed, (written - flushed) / 3);
    }
    // The counter advances even if there is no device or the write failed, so a lost run is not
    // tried again.
    flushed = written;
    pending = 0;
    return kResultOk;
}

std::int32_t QuadBatch::FlushScreenQuads() { return Flush(VertexKind::kScreen); }
std::int32_t QuadBatch::FlushWorldTriangles() { return Flush(VertexKind::kWorld); }

std::int32_t QuadBatch::AddWorldQuad(Texture* texture, float xTL, float yTL, float xBR, float yBR, float xBL, float yBL,
                                     float xTR, float yTR, std::int32_t mirrorH, std::int32_t mirrorV, std::uint32_t colour,
                                     const IntRect* sourceRect) {
    DisplayDevice* device = Device();
    if (device == nullptr || worldVertices.size() < kVertexCapacity) return kResultOk;
    const DeviceTexture deviceTexture = texture ? texture->texture.load() : 0;
    // World quads are always sampled linearly, which is mode 3 in the cache shared with screen
    // quads.
    if (filterMode != 3) {
        if (worldPending) FlushWorldTriangles();
        device->SetSamplerFilter(0, SamplerFilter::kLinear);
    }
    if (deviceTexture != stageTexture[0]) {
        if (worldPending) FlushWorldTriangles();
        device->SetStageCombiner(deviceTexture ? StageCombiner::kTextureTimesDiffuse : StageCombiner::kDiffuse);
        device->SetTexture(0, deviceTexture);
    }
    // A forgotten stage is also nonzero, so the mask is switched off explicitly after
    // ForgetStageCache.
    if (stageTexture[1] != 0) {
        if (worldPending) FlushWorldTriangles();
        device->SetStage1Mask(false);
        device->SetTexture(1, 0);
    }
    if (worldWritten > kRestartAbove || VideoFix()) {
        if (worldPending) FlushWorldTriangles();
        worldWritten = worldFlushed = 0;
    }
    Uv uv;
    if (texture && deviceTexture) {
        // Each dimension falls back to the image's own when the level description holds 0. If that
        // is 0 too, SourceUv returns the whole texture.
        const float w = float(texture->levelDesc.width ? texture->levelDesc.width : texture->imageInfo.width);
        const float h = float(texture->levelDesc.height ? texture->levelDesc.height : texture->imageInfo.height);
        uv = SourceUv(sourceRect, w, h, texture->scale);
    }
    Uv stage1;
    Mirror(uv, stage1, mirrorH, mirrorV);
    const WorldVertex tl{xTL, yTL, 0.0f, colour, uv.u0, uv.v0, stage1.u0, stage1.v0};
    const WorldVertex br{xBR, yBR, 0.0f, colour, uv.u1, uv.v1, stage1.u1, stage1.v1};
    const WorldVertex bl{xBL, yBL, 0.0f, colour, uv.u0, uv.v1, stage1.u0, stage1.v1};
    const WorldVertex tr{xTR, yTR, 0.0f, colour, uv.u1, uv.v0, stage1.u1, stage1.v0};
    StoreQuad(&worldVertices[worldWritten], tl, br, bl, tr);
    worldWritten += 6;
    // Recorded for both paths: the next screen quad compares its texture and mode with these
    // values to decide what to set.
    stageTexture[0] = deviceTexture;
    stageTexture[1] = 0;
    worldPending = 1;
    filterMode = 3;
    return kResultOk;
}

std::int32_t QuadBatch::BeginWorldFrame(float panX, float panY, float height, float tilt, std::int32_t keepTarget,
                                        std::uint32_t clearColour) {
    DisplayDevice* device = Device();
    if (device == nullptr) return kResultOk;
    device->ClearDepth(keepTarget == 0, clearColour);
    worldMatrix = WorldFrameMatrix(panX, panY, height, tilt);
    device->SetTransform(TransformKind::kWorld, worldMatrix);
    // Replaces only the top of the stack, so meshes that push and transform locally start from
    // this frame's world matrix.
    matrixStack.LoadMatrix(worldMatrix);
    return kResultOk;
}

Matrix4 QuadBatch::WorldFrameMatrix(float panX, float panY, float height, float tilt) {
    // The left factor acts first. With no tilt, a pan of (100, 50) and height 20, the map point
    // (100, 50, 0) lands at (0, 0, 20).
    return Multiply(YawPitchRollMatrix(0.0f, tilt, 0.0f), TranslationMatrix(-panX, -panY, height));
}

void QuadBatch::ForgetStageCache() {
    // This value differs from any handle, so the next quad sees a change on both stages, even when
    // it wants no texture. The filter value -1 does the same for the sampler.
    stageTexture[0] = stageTexture[1] = kForgottenTexture;
    filterMode = -1;
}

std::int32_t QuadBatch::DrawSignedRect(Texture* texture, float x, float y, float z, float width, float height,
                                       std::uint32_t colour, const IntRect* sourceRect, std::int32_t mode, float angle) {
    const float w = std::fabs(width);
    const float h = std::fabs(height);
    // The corners are passed in the order TL, BR, BL, TR. A width of -40 at x 10 still spans 10 to
    // 50, with mirrorH set.
    return AddScreenQuad(texture, x, y, x + w, y + h, x, y + h, x + w, y, z, width < 0.0f, height < 0.0f, colour, sourceRect,
                         mode, angle);
}

}  // namespace vt

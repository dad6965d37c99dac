// The quad batch: screen quads (everything flat: boxes, pictures, splash images, fades) and world
// quads on the map plane are collected in memory and written to the device's one dynamic vertex
// buffer only when a state must change or the batch is full, then drawn as one triangle list.
// It keeps the caches of the texture stages and the sampling mode, the stage setups the game
// switches between, the world frame and the matrix stack meshes push their placement onto.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display_device.h"
#include "platform/matrix.h"

namespace vt {

class Texture;
struct IntRect;

// A stack of matrices whose "Local" operations apply in the frame of the top: the new
// transformation acts on a point before the top does.
class MatrixStack {
public:
    MatrixStack() : stack_(1) {}
    void Push() { stack_.push_back(stack_.back()); }
    void Pop() {
        if (stack_.size() > 1) stack_.pop_back();
    }
    void LoadMatrix(const Matrix4& m) { stack_.back() = m; }
    void TranslateLocal(float x, float y, float z) { stack_.back() = Multiply(TranslationMatrix(x, y, z), stack_.back()); }
    void ScaleLocal(float x, float y, float z) { stack_.back() = Multiply(ScalingMatrix(x, y, z), stack_.back()); }
    void RotateYawPitchRollLocal(float yaw, float pitch, float roll) {
        stack_.back() = Multiply(YawPitchRollMatrix(yaw, pitch, roll), stack_.back());
    }
    const Matrix4& Top() const { return stack_.back(); }
    std::size_t Depth() const { return stack_.size(); }

private:
    std::vector<Matrix4> stack_;
};

// The stage setups the game switches between whole.
enum class StageSetup : std::uint8_t { kUntextured, kTextured, kTextureFactor, kStage1Mask, kCommon };

class QuadBatch {
public:
    static constexpr std::uint32_t kVertexCapacity = 600;
    // A batch restarts when this many vertices are written: 99 quads.
    static constexpr std::uint32_t kRestartAbove = 592;

    // Device set-up (after creation and every reset): counters, caches and stage setups.
    std::int32_t Init();
    void Apply(StageSetup setup);
    void SetTextures(DeviceTexture stage0, DeviceTexture stage1, std::int32_t applyStageStates);
    // Sampling modes (low 8 bits): 0 POINT, 1 NONE, 2 POINT, 3 LINEAR, 4 ANISOTROPIC; above 4 no
    // sampler change. `angle` turns the quad by twice its value in radians about the middle of
    // its TL-BR diagonal.
    std::int32_t AddScreenQuad(Texture* texture, float xTL, float yTL, float xBR, float yBR, float xBL, float yBL, float xTR,
                               float yTR, float z, std::int32_t mirrorH, std::int32_t mirrorV, std::uint32_t colour,
                               const IntRect* sourceRect, std::int32_t mode, float angle);
    std::int32_t FlushScreenQuads();
    std::int32_t AddWorldQuad(Texture* texture, float xTL, float yTL, float xBR, float yBR, float xBL, float yBL, float xTR,
                              float yTR, std::int32_t mirrorH, std::int32_t mirrorV, std::uint32_t colour,
                              const IntRect* sourceRect);
    std::int32_t FlushWorldTriangles();
    std::int32_t BeginWorldFrame(float panX, float panY, float height, float tilt, std::int32_t keepTarget,
                                 std::uint32_t clearColour);
    // The world transform of a frame: the tilt about x, then the move by (-panX, -panY, height).
    static Matrix4 WorldFrameMatrix(float panX, float panY, float height, float tilt);
    // After a state block of meshes: the caches forget the stages, so the next quad sets them.
    void ForgetStageCache();
    // A screen quad at (x, y) of a signed size: a negative width mirrors across, a negative
    // height up and down; the quad spans x .. x + |width|, y .. y + |height|.
    std::int32_t DrawSignedRect(Texture* texture, float x, float y, float z, float width, float height, std::uint32_t colour,
                                const IntRect* sourceRect, std::int32_t mode, float angle);

    std::vector<ScreenVertex> screenVertices;
    std::uint32_t screenWritten = 0;
    std::uint32_t screenFlushed = 0;
    std::int32_t screenPending = 0;
    std::vector<WorldVertex> worldVertices;
    std::uint32_t worldWritten = 0;
    std::uint32_t worldFlushed = 0;
    std::int32_t worldPending = 0;
    // Set while a font holds glyphs not drawn yet: the next screen quad draws them first, so that
    // it lies above the text (the fonts clear it when they flush).
    std::int32_t glyphsPending = 0;
    std::int32_t filterMode = -1;
    DeviceTexture stageTexture[2] = {0, 0};
    Matrix4 worldMatrix;
    MatrixStack matrixStack;
    VertexKind currentKind = VertexKind::kScreen;

private:
    DisplayDevice* Device() const;
    std::int32_t Flush(VertexKind kind);
};

QuadBatch& TheQuadBatch();

}  // namespace vt

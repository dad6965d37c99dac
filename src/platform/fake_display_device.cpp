/*
 * Stands in for a display without drawing anything: state goes into plain fields, and while
 * `recording` is on, calls are also noted as text in `calls`, with vertex writes, draws and row
 * uploads kept as records. Create and Reset set the parameters and the viewport, Clear keeps one
 * colour that both read-backs return for the whole picture, and DrawTriangles copies its vertices
 * out of the byte buffer that WriteVertices fills. Failure counters above zero make the next
 * creations, resets or texture creations fail, one count per call.
 */
#include <algorithm>
#include <cstring>

#include "platform/display_device.h"
#include "platform/result_codes.h"

namespace vt {

namespace {
// An empty list holds nothing, so a device with no adapters listed refuses both checks below.
template <typename T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

bool FakeDisplayDevice::CheckDeviceType(std::uint32_t adapter, PixelFormat format, bool windowed) {
    if (recording) calls.push_back("CheckDeviceType " + std::to_string(adapter) + " " + std::to_string(std::uint32_t(format)) +
                    (windowed ? " windowed" : " full"));
    // The adapter is tested before the mode. In a window one flag answers for all formats; full
    // screen, the format must be in the list.
    if (!Contains(adapters, adapter)) return false;
    return windowed ? windowedFormatsPass : Contains(fullScreenFormats, format);
}

bool FakeDisplayDevice::CheckDepthStencil(std::uint32_t adapter, PixelFormat, DepthFormat depth) {
    return Contains(adapters, adapter) && Contains(depthFormats, depth);
}

std::int32_t FakeDisplayDevice::Create(std::uint32_t adapter, const PresentParameters& p, bool hardwareVertices) {
    // Kept before the failure counter is looked at, and whether or not recording is on, so refused
    // attempts show too. With createAttemptsToFail at 2, two calls fail and leave the device as it
    // was; the third succeeds.
    createCalls.push_back(CreateCall{adapter, p, hardwareVertices});
    if (recording) calls.push_back("Create");
    if (createAttemptsToFail > 0) {
        --createAttemptsToFail;
        return kResultFail;
    }
    exists = true;
    params = p;
    viewport = DisplayViewport{0, 0, std::int32_t(p.backBufferWidth), std::int32_t(p.backBufferHeight), 0.0f, 1.0f};
    return kResultOk;
}

std::int32_t FakeDisplayDevice::Reset(const PresentParameters& p) {
    if (recording) calls.push_back("Reset");
    if (resetsToFail > 0) {
        --resetsToFail;
        return kResultFail;
    }
    params = p;
    viewport = DisplayViewport{0, 0, std::int32_t(p.backBufferWidth), std::int32_t(p.backBufferHeight), 0.0f, 1.0f};
    return kResultOk;
}

void FakeDisplayDevice::Release() {
    if (recording) calls.push_back("Release");
    // Textures, buffers and parameters stay readable; calls that test `exists`, such as Present,
    // ReadFrame and CreateTexture, fail from here until the next Create.
    exists = false;
}

void FakeDisplayDevice::Clear(std::uint32_t argb) {
    if (recording) calls.push_back("Clear");
    clearColour = argb;
}

void FakeDisplayDevice::BeginScene() {
    if (recording) calls.push_back("BeginScene");
}

void FakeDisplayDevice::EndScene() {
    if (recording) calls.push_back("EndScene");
}

std::int32_t FakeDisplayDevice::Present() {
    if (recording) calls.push_back("Present");
    return exists ? kResultOk : kResultFail;
}

std::int32_t FakeDisplayDevice::SetViewport(const DisplayViewport& v) {
    if (recording) calls.push_back("SetViewport");
    viewport = v;
    return kResultOk;
}

bool FakeDisplayDevice::ReadPixel(std::int32_t, std::int32_t, std::uint32_t& argb) {
    argb = clearColour;
    return exists;
}

bool FakeDisplayDevice::ReadFrame(RgbaImage& image) {
    // Emptied first, so a failed read leaves no older picture in the caller's image.
    image = RgbaImage{};
    if (!exists) return false;
    image.width = params.backBufferWidth;
    image.height = params.backBufferHeight;
    image.pixels.resize(std::size_t(image.width) * image.height * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // ARGB is taken apart into R, G, B, A bytes: 0x80FF4020 becomes FF 40 20 80.
        image.pixels[i] = std::uint8_t(clearColour >> 16);
        image.pixels[i + 1] = std::uint8_t(clearColour >> 8);
        image.pixels[i + 2] = std::uint8_t(clearColour);
        image.pixels[i + 3] = std::uint8_t(clearColour >> 24);
    }
    return true;
}

void FakeDisplayDevice::ClearDepth(bool target, std::uint32_t argb) {
    if (recording) calls.push_back(target ? "ClearDepth target" : "ClearDepth");
    depthCleared = true;
    targetCleared = target;
    if (target) clearColour = argb;
}

DeviceTexture FakeDisplayDevice::CreateTexture(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba,
                                               std::uint32_t mipLevels) {
    if (recording) calls.push_back("CreateTexture " + std::to_string(width) + "x" + std::to_string(height));
    if (texturesToFail > 0) {
        --texturesToFail;
        return 0;
    }
    if (!exists || width == 0 || height == 0) return 0;
    // The pixels start as zeros and stay so when `rgba` is null. At four bytes a pixel, 64 by 32
    // takes 8192.
    TextureRecord record{width, height, mipLevels, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    if (rgba) std::memcpy(record.rgba.data(), rgba, record.rgba.size());
    textures.push_back(std::move(record));
    ++liveTextures;
    // The handle is the index plus one, which keeps 0 free to mean failure: the first texture is 1
    // and sits at index 0.
    return DeviceTexture(textures.size());
}

void FakeDisplayDevice::ReleaseTexture(DeviceTexture texture) {
    if (texture == 0 || texture > textures.size()) return;
    if (recording) calls.push_back("ReleaseTexture " + std::to_string(texture));
    // The slot is emptied, not erased: erasing it would shift the later records away from their
    // handles.
    textures[texture - 1] = TextureRecord{};
    --liveTextures;
}

void FakeDisplayDevice::SetTexture(std::uint32_t stage, DeviceTexture texture) {
    if (recording) calls.push_back("SetTexture " + std::to_string(stage) + " " + std::to_string(texture));
    if (stage < 2) stageTextures[stage] = texture;
}

void FakeDisplayDevice::ApplyCommonStates(bool mipFiltering) {
    if (recording) calls.push_back(mipFiltering ? "CommonStates mip" : "CommonStates");
    filters[0] = SamplerFilter::kLinear;
    stage1Mask = false;
}

void FakeDisplayDevice::SetStageCombiner(StageCombiner c) {
    if (recording) calls.push_back("Combiner " + std::to_string(int(c)));
    combiner = c;
}

void FakeDisplayDevice::SetStage1Mask(bool on) {
    if (recording) calls.push_back(on ? "Stage1Mask on" : "Stage1Mask off");
    stage1Mask = on;
}

void FakeDisplayDevice::SetSamplerFilter(std::uint32_t stage, SamplerFilter filter) {
    if (recording) calls.push_back("Filter " + std::to_string(stage) + " " + std::to_string(int(filter)));
    if (stage < 2) filters[stage] = filter;
}

void FakeDisplayDevice::SetTextureFactor(std::uint32_t argb) {
    if (recording) calls.push_back("TextureFactor");
    textureFactor = argb;
}

void FakeDisplayDevice::SetTransform(TransformKind kind, const Matrix4& matrix) {
    if (recording) calls.push_back("Transform " + std::to_string(int(kind)));
    transforms[int(kind)] = matrix;
}

bool FakeDisplayDevice::WriteVertices(std::uint32_t offset, const void* data, std::uint32_t bytes, bool discard) {
    if (recording) calls.push_back(discard ? "WriteVertices discard" : "WriteVertices");
    // The offset is tested first, so the subtraction cannot wrap. In a buffer of 1000 bytes, 200
    // bytes at 900 are refused because only 100 are left; the refused write is in `calls` but not
    // in `writes`.
    if (offset > vertexBuffer.size() || bytes > vertexBuffer.size() - offset) return false;
    if (recording) writes.push_back(Write{offset, bytes, discard});
    std::memcpy(vertexBuffer.data() + offset, data, bytes);
    return true;
}

void FakeDisplayDevice::DrawTriangles(VertexKind kind, std::uint32_t startVertex, std::uint32_t triangles) {
    if (recording) calls.push_back("DrawTriangles " + std::to_string(triangles));
    const std::size_t stride = kind == VertexKind::kScreen ? sizeof(ScreenVertex) : sizeof(WorldVertex);
    // Both ends are held inside the buffer, so a draw past its end records fewer bytes, or none.
    // The copy is a snapshot: later writes do not change it.
    const std::size_t from = std::min(vertexBuffer.size(), startVertex * stride);
    const std::size_t to = std::min(vertexBuffer.size(), from + std::size_t(triangles) * 3 * stride);
    if (recording) draws.push_back(Draw{kind, startVertex, triangles, stageTextures[0], combiner, filters[0],
                         std::vector<std::uint8_t>(vertexBuffer.begin() + std::ptrdiff_t(from), vertexBuffer.begin() + std::ptrdiff_t(to)),
                         textureFactor, transforms[int(TransformKind::kWorld)]});
}

void FakeDisplayDevice::DrawWorldTriangles(const WorldVertex* vertices, std::uint32_t vertexCount) {
    if (recording) calls.push_back("DrawWorldTriangles " + std::to_string(vertexCount / 3));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(vertices);
    // The vertices come from the caller, not from vertexBuffer. Seven vertices are noted as 2
    // triangles, yet all seven are copied.
    if (recording) draws.push_back(Draw{VertexKind::kWorld, 0, vertexCount / 3, stageTextures[0], combiner, filters[0],
                         std::vector<std::uint8_t>(bytes, bytes + std::size_t(vertexCount) * sizeof(WorldVertex)), textureFactor,
                         transforms[int(TransformKind::kWorld)]});
}

void FakeDisplayDevice::SetDepthTest(bool on) {
    if (recording) calls.push_back(on ? "DepthTest on" : "DepthTest off");
    depthTest = on;
}

void FakeDisplayDevice::UpdateTextureRows(DeviceTexture texture, std::uint32_t firstRow, std::uint32_t rows,
                                          std::uint32_t width, const std::uint8_t* rgba) {
    if (texture == 0 || texture > textures.size() || rgba == nullptr) return;
    TextureRecord& record = textures[texture - 1];
    // Only full-width rows inside the texture are taken, and a refused update leaves no log entry.
    // With 64 rows, 5 rows from row 60 fail, as 4 remain.
    if (width != record.width || firstRow >= record.height || rows > record.height - firstRow) return;
    if (recording) {
        calls.push_back("UpdateTextureRows " + std::to_string(texture) + " " + std::to_string(firstRow) + " " +
                        std::to_string(rows));
        rowUploads.push_back(RowUpload{texture, firstRow, rows});
    }
    std::memcpy(record.rgba.data() + std::size_t(firstRow) * width * 4, rgba, std::size_t(rows) * width * 4);
}

void FakeDisplayDevice::SetRasterDiscard(bool on) {
    if (recording) calls.push_back(on ? "RasterDiscard on" : "RasterDiscard off");
    // Only noted: the draw methods go on recording while it is on.
    rasterDiscard = on;
}

}  // namespace vt

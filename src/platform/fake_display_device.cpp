#include <algorithm>

#include "platform/display_device.h"
#include "platform/result_codes.h"

namespace vt {

namespace {
template <typename T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

bool FakeDisplayDevice::CheckDeviceType(std::uint32_t adapter, PixelFormat format, bool windowed) {
    calls.push_back("CheckDeviceType " + std::to_string(adapter) + " " + std::to_string(std::uint32_t(format)) +
                    (windowed ? " windowed" : " full"));
    if (!Contains(adapters, adapter)) return false;
    return windowed ? windowedFormatsPass : Contains(fullScreenFormats, format);
}

bool FakeDisplayDevice::CheckDepthStencil(std::uint32_t adapter, PixelFormat, DepthFormat depth) {
    return Contains(adapters, adapter) && Contains(depthFormats, depth);
}

std::int32_t FakeDisplayDevice::Create(std::uint32_t adapter, const PresentParameters& p, bool hardwareVertices) {
    createCalls.push_back(CreateCall{adapter, p, hardwareVertices});
    calls.push_back("Create");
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
    calls.push_back("Reset");
    if (resetsToFail > 0) {
        --resetsToFail;
        return kResultFail;
    }
    params = p;
    viewport = DisplayViewport{0, 0, std::int32_t(p.backBufferWidth), std::int32_t(p.backBufferHeight), 0.0f, 1.0f};
    return kResultOk;
}

void FakeDisplayDevice::Release() {
    calls.push_back("Release");
    exists = false;
}

void FakeDisplayDevice::Clear(std::uint32_t argb) {
    calls.push_back("Clear");
    clearColour = argb;
}

std::int32_t FakeDisplayDevice::Present() {
    calls.push_back("Present");
    return exists ? kResultOk : kResultFail;
}

std::int32_t FakeDisplayDevice::SetViewport(const DisplayViewport& v) {
    calls.push_back("SetViewport");
    viewport = v;
    return kResultOk;
}

bool FakeDisplayDevice::ReadPixel(std::int32_t, std::int32_t, std::uint32_t& argb) {
    argb = clearColour;
    return exists;
}

}  // namespace vt

// Loading a unit model's textures when its PICNUMS row is read.
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/paths.h"
#include "world/pic_num.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

ModelTextures* g_modelTextures = nullptr;

ModelTextures& Textures() { return g_modelTextures ? *g_modelTextures : ShellModelTextures(); }

constexpr std::string_view kMeshFolder = "-GRAPHICS\\MESHES\\";
constexpr std::string_view kTextureExtension = ".DDS";

// The texture path of a name from the data: its last four characters (the extension) become
// ".DDS"; a name shorter than that keeps its characters and gets the extension added.
std::string TexturePath(std::string_view name) {
    std::string path(kMeshFolder);
    path += name.size() >= kTextureExtension.size() ? name.substr(0, name.size() - kTextureExtension.size()) : name;
    path += kTextureExtension;
    return path;
}

}  // namespace

void SetModelTextures(ModelTextures* textures) { g_modelTextures = textures; }

void PicNum::LoadTextures() {
    if (pictureScale == 0.0f) pictureScale = 1.0f;
    ModelTextures& textures_ = Textures();
    const float scale = textures_.UnitTexturesHighRes() ? 1.0f : 2.0f;
    for (std::uint32_t& slot : textures) {
        StrRef name = StrRef::FromOffset(slot);
        slot = 0;
        if (!name) continue;
        const std::string_view text = StrGet(name);
        // The name is looked up only in the meshes folder.
        if (IsPlainFileName(text)) {
            slot = textures_.FindOrCreate(TexturePath(text).c_str(), scale);
        } else if (!text.empty()) {
            const World& world = TheWorld();
            LogLine("PICNUMS: model %d names texture \"%.*s\", which is not a plain file name; it is not loaded",
                    world.picNums ? int(this - world.picNums) : -1, int(text.size()), text.data());
        }
        StrFree(name);
    }
}

}  // namespace vt

#include "gui/font.h"

#include "shell/texture.h"

namespace vt {

Font::~Font() {
    StrFree(fontname);
    StrFree(fontimage);
}

bool Font::HasLoadedTexture() const {
    // A donor of a donor is not followed: the slots share one level deep.
    const Texture* image = texture ? texture : sharedFont ? sharedFont->texture : nullptr;
    return image && image->texture.load() != 0;
}

}  // namespace vt

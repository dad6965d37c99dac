#include "gui/font.h"

namespace vt {

Font::~Font() {
    StrFree(fontname);
    StrFree(fontimage);
}

}  // namespace vt

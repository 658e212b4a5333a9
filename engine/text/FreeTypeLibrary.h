// The process's one FreeType library handle, made on first use (internal to the text code).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

// Null (logged once) when FreeType cannot start.
FT_Library freeTypeLibrary();

} // namespace engine

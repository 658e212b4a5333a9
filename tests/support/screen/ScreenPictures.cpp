/*
 * Keeps the picture registry in a function-local static, so registrations from other files' static
 * initialisers find it already built.
 */
#include "ScreenPictures.h"

namespace quilltest {

std::vector<ScreenPicture>& screenPictures()
{
    static std::vector<ScreenPicture> pictures;
    return pictures;
}

} // namespace quilltest

/*
 * Answers with a constant, Android, without checking anything at run time.
 */
#include "engine/scene/TargetPlatform.h"

namespace engine {

TargetPlatform currentTargetPlatform()
{
    return TargetPlatform::Android;
}

} // namespace engine

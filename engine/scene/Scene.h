// The root of a tree that the Director runs: a node as large as the window when it was made,
// placed by its lower-left corner (its anchor, the centre, only matters for scale and rotation).
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static RefPtr<Scene> create();

    Scene();
    bool init() override;
};

} // namespace engine

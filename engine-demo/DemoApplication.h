// The application object of the desktop program until the game's own takes its place: sets the
// view up as the game's launch does (design 320 wide, content scale factor 2, search paths
// "iphonehd" then "animation_data"), loads the demo atlas and shows the demo scene.
#pragma once

#include "engine/scene/Application.h"

#include <string>

namespace demo {

class DemoApplication : public engine::Application {
public:
    // `atlasDir` holds "demo_atlas.plist" and its picture.
    explicit DemoApplication(std::string atlasDir) : m_atlasDir(std::move(atlasDir)) {}

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string m_atlasDir;
};

} // namespace demo

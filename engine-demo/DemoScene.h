// The scene the desktop program shows until the game's own screens take over: a small field with
// sprites from the demo atlas (one stored rotated), a nine-slice plate, colour layers, frame
// animations and a few actions; a tap anywhere throws a star up from the finger.
//
// The layout is fixed (design points, 320 wide) so that pictures of it can be checked pixel by
// pixel; the coin comes to rest at `kCoinEnd` after `kCoinTravelSeconds`.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace demo {

inline constexpr engine::Color4B kSky(40, 60, 120, 255);
inline constexpr engine::Color4B kGround(70, 150, 70, 255);
inline constexpr float kGroundHeight = 120;
// The nine-slice plate across the top: lower-left corner and size.
inline constexpr engine::Rect kPlateRect(10, 360, 300, 110);
// Where the text, the progress bar and the list of the later demo go: a dimmed panel.
inline constexpr engine::Rect kPanelRect(20, 190, 280, 140);
inline constexpr engine::Color4B kPanel(0, 0, 0, 120);
// The tree stands with its centre here (it never moves).
inline constexpr engine::Vec2 kTreeCentre(40, 160);
inline constexpr engine::Vec2 kCoinStart(110, 150);
inline constexpr engine::Vec2 kCoinEnd(250, 150);
inline constexpr float kCoinTravelSeconds = 0.5f;

// The layer that draws the field and answers taps.
class DemoLayer : public engine::Layer {
public:
    static engine::RefPtr<DemoLayer> create();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // Taps answered so far.
    int getTapCount() const { return m_taps; }

private:
    void addField();
    void addFigures();
    void addPlate();
    // The place for labels in Japanese, the progress bar and the table view of the demo; they
    // come with the text and list facilities and sit inside kPanelRect and the plate.
    void addTextAndLists();

    int m_taps = 0;
};

class DemoScene : public engine::Scene {
public:
    static engine::RefPtr<DemoScene> create();
    bool init() override;
    DemoLayer* getLayer() const { return m_layer; }

private:
    DemoLayer* m_layer = nullptr;
};

} // namespace demo

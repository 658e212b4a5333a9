// Layers: full-window nodes that can take touches, and the flat-colour layer.
//
// A layer is placed by its lower-left corner (its anchor does not move it) and is as large as the
// window unless told otherwise. With touches enabled it is registered with the touch dispatcher
// while it is in the running scene, and unregistered when it leaves it. Hiding a layer does not
// stop its touches (switch them off); menus are the exception, see Menu.h.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"

#include <vector>

namespace engine {

class Touch;

enum class TouchMode {
    // Every free finger of an event at once: the onTouches... hooks.
    AllAtOnce,
    // One finger at a time, claimed by onTouchBegan: the onTouch... hooks.
    OneByOne,
};

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    static RefPtr<Layer> create();

    Layer();
    bool init() override;

    // Off by default. Takes effect at once when the layer is running.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // AllAtOnce by default.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    // Lower values hear touches first; 0 by default (menus use Menu::kMenuHandlerPriority).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    // One-at-a-time mode only: a claimed finger is hidden from every later handler. On by default.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    void onEnter() override;
    void onExit() override;

    // One-at-a-time hooks. The default claims nothing.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // All-at-once hooks. The defaults do nothing.
    void onTouchesBegan(const std::vector<Touch*>& touches) override;
    void onTouchesMoved(const std::vector<Touch*>& touches) override;
    void onTouchesEnded(const std::vector<Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<Touch*>& touches) override;

private:
    // Brings the registration with the dispatcher in line with the settings and the running state.
    void updateTouchRegistration();
    void updateTouchRegistration(bool running);
    void unregisterTouches();

    bool m_touchEnabled = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
    // What the dispatcher currently holds for this layer.
    bool m_registered = false;
    TouchMode m_registeredMode = TouchMode::AllAtOnce;
    int m_registeredPriority = 0;
    bool m_registeredSwallows = true;
};

// A layer filled with one colour. Its colour and opacity are the node's (so tints and fades act on
// it); it draws one flat quad of colour × displayed opacity over its content size.
class LayerColor : public Layer {
public:
    // Transparent black, window sized.
    static RefPtr<LayerColor> create();
    // Window sized.
    static RefPtr<LayerColor> create(Color4B color);
    // `width` × `height` design points.
    static RefPtr<LayerColor> create(Color4B color, float width, float height);

    bool init() override;
    bool init(Color4B color);
    bool init(Color4B color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    // Straight alpha by default.
    void setBlendFunc(BlendFunc blend) { m_blendFunc = blend; }
    BlendFunc getBlendFunc() const { return m_blendFunc; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    BlendFunc m_blendFunc = BlendFunc::straightAlpha();
};

} // namespace engine

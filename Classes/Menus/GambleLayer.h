// The trial cave: the player is told the chance of success and the EXP reward and may enter.
// The hero walks into the cave, dots count the suspense, and then either the reward is paid and
// announced, or the party is wiped out (the draw and its consequences are the game logic's). Made
// and kept by the menu host, which it tells when it has closed.
//
// Children of the layer (z-order = tag): the dimming layer 0, the container 1, the result box
// 100. Children of the container: frame 2, cave picture 3, hero 4, question 5, the buttons' menu 6,
// the waiting dots 7.
//
// Timeline after yes: the hero walks 1 s, then six dots over 2.5 s, then the draw; a win shows
// the result box 1 s later, a loss darkens the cave over 1 s and closes the dialog 1 s after that.
#pragma once

#include "Menus/PopUpLayer.h"
#include "engine/input/Menu.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

#include <string>

// Told once the dialog has closed.
class GambleLayerDelegate {
public:
    virtual ~GambleLayerDelegate() = default;
    virtual void gambleLayerDidHide() = 0;
};

class GambleLayer : public engine::Layer, public PopUpLayerDelegate {
public:
    static constexpr int kDimTag = 0;
    static constexpr int kContainerTag = 1;
    static constexpr int kFrameTag = 2;
    static constexpr int kCaveTag = 3;
    static constexpr int kHeroTag = 4;
    static constexpr int kTextTag = 5;
    static constexpr int kMenuTag = 6;
    static constexpr int kDotsTag = 7;
    static constexpr int kResultTag = 100;
    static constexpr int kDimOpacity = 128;

    static constexpr const char* kQuestionFormat = "しれんのどうくつ：かくりつ %s%%\nせいこうすると\n%s "
                                                   "EXP、\nしっぱいするとぜんめつ。\nちょうせんする？";
    static constexpr const char* kWonFormat = "しれんを　のりこえた！\n%s EXP　を　てにいれた！";

    // `text` is the question shown until the first opening, `caveFrameName` the cave picture.
    static engine::RefPtr<GambleLayer> create(const std::string& text, const std::string& caveFrameName);
    using engine::Layer::init;
    virtual bool init(const std::string& text, const std::string& caveFrameName);

    // The chance of success (0 to 1) as the question shows it: the percentage with one decimal,
    // or whole when it has none ("45", "45.3"; 45.97 % rounds up to "46.0").
    static std::string chanceText(float chance);
    // Where the box's frame stands: centred across the window, clear of the heads-up display.
    static engine::Vec2 frameCentre();

    // Opens the dialog with the chance and reward of the player's trial level.
    virtual void show();
    // Closes it in 0.1 s, then tells the delegate.
    virtual void hide();
    virtual GambleLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(GambleLayerDelegate* delegate) { m_delegate = delegate; }

    // Yes: the hero walks into the cave. No: the dialog closes.
    virtual void btnOKCallback();
    virtual void btnCancelCallback();
    virtual void btnBeforeCallback() {}
    virtual void btnAfterCallback() {}

    // The steps of the draw.
    virtual void showWaitingDots();
    virtual void addDots();
    virtual void showResult();
    virtual void showEndPopup();
    virtual void afterShow() {}
    virtual void afterHide();

    // The result box's one button closes the dialog.
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override;
    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;

    // The last draw: won or not, and the EXP paid.
    bool isWon() const { return m_won; }
    double getReward() const { return m_reward; }

    engine::LayerColor* getDimLayer() const { return m_dim; }
    engine::Node* getContainer() const { return m_container; }
    engine::Sprite* getFrame() const { return m_frame; }
    engine::Sprite* getCave() const { return m_cave; }
    engine::LabelTTF* getTextLabel() const { return m_text; }
    engine::Menu* getMenu() const { return m_menu; }

private:
    GambleLayerDelegate* m_delegate = nullptr;
    engine::LayerColor* m_dim = nullptr;
    engine::Node* m_container = nullptr;
    engine::Sprite* m_frame = nullptr;
    engine::Sprite* m_cave = nullptr;
    engine::LabelTTF* m_text = nullptr;
    engine::Menu* m_menu = nullptr;
    bool m_won = false;
    double m_reward = 0;
};

// The settings tab: a column of five buttons (help, sound on and off, the world ranking, the
// maker's other apps, and the reset of all data with its question), and beside it, right of the
// column, a stack of small text buttons: the style of big numbers and the welcome-back summary
// on and off, and the frames drawn per second (60 or 30). The choices take no room from the
// column, which fills the height between the HUD and the tabs on a 2:3 screen. Built once by the
// root scene, then shown and hidden with its tab. Children by tag (= z-order): the background
// (0), the button menu (2), the menu of choices (3) and the reset question while it is open (5).
#pragma once

#include "Menus/PopUpLayer.h"
#include "Platform/NumberFormatter.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/input/MenuItemToggle.h"
#include "engine/scene/Layer.h"
#include "engine/text/LabelTTF.h"

#include <string>
#include <vector>

class SettingLayer : public engine::LayerColor, public PopUpLayerDelegate {
public:
    static constexpr int kBackgroundTag = 0;
    static constexpr int kMenuTag = 2;
    static constexpr int kChoicesTag = 3;
    static constexpr int kResetQuestionTag = 5;
    static constexpr float kPadding = 10;
    static constexpr float kFadeSeconds = 3.0f;

    // The texts and pages the screen uses.
    static constexpr const char* kResetQuestion = "データをリセットします。";
    static constexpr const char* kAndroidAppsPath = "/appinfo/appinfo_A_ending.html";
    static constexpr const char* kIOSAppsPath = "/appinfo/appinfo_ending.html";
    static constexpr const char* kWelcomeOnText = "おかえり\nON";
    static constexpr const char* kWelcomeOffText = "おかえり\nOFF";
    // "FPS" and under it 60 or 30.
    static std::string frameRateText(int framesPerSecond);
    // Draws `framesPerSecond` (60 or 30) frames a second from now on. The rules and the
    // animations go by the time that passed, so only how often the screen is drawn changes.
    static void applyFrameRate(int framesPerSecond);
    // "すうじ" and under it a sample number in the style.
    static std::string numberStyleText(NumberStyle style);

    // The places of the choices beside the column, top to bottom; a choice's tag is its slot.
    static constexpr int kChoiceSlots = 3;
    static constexpr int kFrameRateSlot = 0;
    static constexpr int kNumberStyleSlot = 1;
    static constexpr int kWelcomeBackSlot = 2;

    static engine::RefPtr<SettingLayer> create();
    bool init() override;

    // The root scene shows or leaves the settings tab.
    virtual void active();
    virtual void deactive();

    void onClickHelp();
    void onClickSound();
    void onClickRanking();
    void onClickVemora();
    void onClickReset();
    // The next number style; the HUD shows it at its next update, the lists when they open.
    void onClickNumberStyle();
    void onClickWelcomeBack();
    // 60 ↔ 30 frames a second, saved with the other settings.
    void onClickFrameRate();

    // OK on the reset question resets the game and tells the story again.
    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override;

    engine::Menu* getMenu() const { return m_menu; }
    engine::MenuItemToggle* getSoundToggle() const { return m_sound; }
    engine::Menu* getChoicesMenu() const { return m_choices; }
    engine::LabelTTF* getNumberStyleLabel() const { return m_numberStyleLabel; }
    engine::LabelTTF* getWelcomeBackLabel() const { return m_welcomeBackLabel; }
    engine::LabelTTF* getFrameRateLabel() const
    {
        return m_frameRateLabels.empty() ? nullptr : m_frameRateLabels.front();
    }

    // A text button of two lines (a "\n" in `text`) in a slot of the choices; `labels` gets the
    // labels of its normal and pressed pictures. Null, with a log line and nothing changed, for a
    // slot that does not exist or already holds a choice.
    engine::MenuItemSprite* addChoice(int slot, const std::string& text,
                                      std::vector<engine::LabelTTF*>& labels,
                                      engine::MenuItem::Callback callback);
    // The centre of a slot, in the layer's points.
    engine::Vec2 choiceSlotPosition(int slot) const;

private:
    // The choices in the strip right of the column (whose right edge and bottom are given), the
    // last slot level with the column's bottom, all within the room between the tabs and the HUD.
    bool initChoices(float columnRight, float columnBottom, float roomBottom, float roomTop);

    engine::Menu* m_menu = nullptr;
    engine::MenuItemToggle* m_sound = nullptr;
    engine::Menu* m_choices = nullptr;
    engine::LabelTTF* m_numberStyleLabel = nullptr;
    engine::LabelTTF* m_welcomeBackLabel = nullptr;
    // Each text button's labels: its normal and its pressed picture.
    std::vector<engine::LabelTTF*> m_numberStyleLabels;
    std::vector<engine::LabelTTF*> m_welcomeBackLabels;
    std::vector<engine::LabelTTF*> m_frameRateLabels;
    engine::Vec2 m_centre;
    engine::Size m_visibleSize;
    // The choices' plate size (before their scale), their scale, the x of their centres and the
    // bottom of the lowest slot.
    engine::Size m_choiceSize;
    float m_choiceScale = 1;
    float m_choiceX = 0;
    float m_choiceBottom = 0;
};

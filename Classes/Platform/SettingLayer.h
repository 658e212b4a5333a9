// The settings tab: a column of five buttons (help, sound on and off, the world ranking, the
// maker's other apps, and the reset of all data with its question). Built once by the root
// scene, then shown and hidden with its tab. Children by tag (= z-order): the background (0),
// the button menu (2) and the reset question while it is open (5).
#pragma once

#include "Menus/PopUpLayer.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItemToggle.h"
#include "engine/scene/Layer.h"

class SettingLayer : public engine::LayerColor, public PopUpLayerDelegate {
public:
    static constexpr int kBackgroundTag = 0;
    static constexpr int kMenuTag = 2;
    static constexpr int kResetQuestionTag = 5;
    static constexpr float kPadding = 10;
    static constexpr float kFadeSeconds = 3.0f;

    // The texts and pages the screen uses.
    static constexpr const char* kResetQuestion = "データをリセットします。";
    static constexpr const char* kAndroidAppsPath = "/appinfo/appinfo_A_ending.html";
    static constexpr const char* kIOSAppsPath = "/appinfo/appinfo_ending.html";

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

    // OK on the reset question resets the game and tells the story again.
    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override;

    engine::Menu* getMenu() const { return m_menu; }
    engine::MenuItemToggle* getSoundToggle() const { return m_sound; }

private:
    engine::Menu* m_menu = nullptr;
    engine::MenuItemToggle* m_sound = nullptr;
    engine::Vec2 m_centre;
    engine::Size m_visibleSize;
};

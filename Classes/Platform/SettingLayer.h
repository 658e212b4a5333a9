// The settings tab: a column of five buttons (help, sound on and off, the world ranking, the
// maker's other apps, and the reset of all data with its question), and under it a row of three
// text buttons: the style of big numbers, the welcome-back summary on and off, and the frames
// drawn per second (60 or 30). Built once by
// the root scene, then shown and hidden with its tab. Children by tag (= z-order): the background
// (0), the button menu (2), the row of choices (3) and the reset question while it is open (5).
#pragma once

#include "Menus/PopUpLayer.h"
#include "Platform/NumberFormatter.h"
#include "engine/input/Menu.h"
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
    static constexpr const char* kWelcomeOnText = "おかえり　ON";
    static constexpr const char* kWelcomeOffText = "おかえり　OFF";
    // "FPS　60" or "FPS　30".
    static std::string frameRateText(int framesPerSecond);
    // Draws `framesPerSecond` (60 or 30) frames a second from now on. The rules and the
    // animations go by the time that passed, so only how often the screen is drawn changes.
    static void applyFrameRate(int framesPerSecond);
    // "すうじ　" and a sample number in the style.
    static std::string numberStyleText(NumberStyle style);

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

private:
    // The row of choices under the column, as wide as the column and scaled with it.
    bool initChoices(float columnWidth, float scale, float columnBottom);
    // The frame-rate button of that row.
    engine::RefPtr<engine::MenuItemSprite> makeFrameRateChoice(const engine::Size& size);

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
};

// The Demon King battle. The game rules decide the outcome as soon as the scene has appeared;
// the scene then plays it: an announcement, the Demon King blinking into view, a gauge that
// drains while hit flashes light him up and, in a lost fight, the party falling one by one.
// Beating the first form turns him into an egg that bursts into his next form, and the game goes
// on; beating the final form ends the story with closing texts and the choice to play again or to
// go on. A lost fight ends with thunder and the game-over logo. Boss number 1 is the first fight,
// 2 every later one.
//
// The game clock is told when the battle begins and ends (it stands still in between).
//
// Children (z-order = tag): background 0, reborn Demon King 4, boss 5, fellows 6 − party position
// (tag 6), hero 7, thunder 9, gauge frame 1000, gauge bar 1001, congratulation 1002, text frame
// 1003 (its text 1004), white cover 1006, end buttons 1007, game-over logo or continue title
// 1008, reset question 1009.
#pragma once

#include "Logic/GameLogicObserver.h"
#include "Menus/PopUpLayer.h"
#include "Scenes/BossSprite.h"
#include "Scenes/CommandText.h"
#include "Scenes/EffectManager.h"
#include "Scenes/FellowSprite.h"
#include "Scenes/PlayerSprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <utility>
#include <vector>

class BattleScene : public engine::Layer,
                    public GameLogicObserver,
                    public BossDelegate,
                    public CommandTextDelegate,
                    public PopUpLayerDelegate {
public:
    // Tag of the battle layer in its scene.
    static constexpr int kTag = 1000;
    static constexpr int kBackgroundTag = 0;
    static constexpr int kRebornTag = 4;
    static constexpr int kBossTag = 5;
    static constexpr int kFellowTag = 6;
    static constexpr int kHeroTag = 7;
    static constexpr int kThunderTag = 9;
    static constexpr int kGaugeFrameTag = 1000;
    static constexpr int kGaugeBarTag = 1001;
    static constexpr int kCongratulationTag = 1002;
    static constexpr int kTextFrameTag = 1003;
    static constexpr int kTextTag = 1004;
    static constexpr int kWhiteTag = 1006;
    static constexpr int kEndMenuTag = 1007;
    static constexpr int kLogoTag = 1008;
    static constexpr int kResetTag = 1009;

    // Taps that break the egg by hand, and where it changes on the way.
    static constexpr int kEggTaps = 15000;
    static constexpr int kEggStep2Taps = 5000;
    static constexpr int kEggStep3Taps = 10000;
    // EXP at which the gauge drains fully: the first fight, every later one.
    static constexpr double kTargetEXP[2] = {3000000000.0, 2000000000000000.0};
    // Seconds of a full drain.
    static constexpr float kMaxBattleSeconds = 10;

    // The texts of the battle.
    static constexpr const char* kStartText = "まおうが あらわれた!";
    static constexpr const char* kClosingTexts[4] = {
        "まおうの　せかいせいふくを\nそしした　ゆうしゃたちは\nえいゆう　として\nたたえられた。",
        "せかいは　へいわを\nとりもどし、\nひとびとは　みな\nえがおで　あふれていた。",
        "ものがたりは　これでおわり", "...なはずであったが。"};
    static constexpr const char* kResetText = "データをリセットします。";

    // A new scene holding a new battle layer for the Demon King of `bossLevel`.
    static engine::RefPtr<engine::Scene> scene(int bossLevel);
    static engine::RefPtr<BattleScene> create(int bossLevel);
    ~BattleScene() override;
    virtual bool init(int bossLevel);

    void onEnter() override;
    void onExit() override;
    // The entry transition has finished: the fight is decided and begins.
    void onEnterTransitionDidFinish() override;
    // Re-checks the music after the app came back to the foreground.
    virtual void checkSoundEffect();

    // The steps of the battle.
    virtual void showStartText();
    virtual void bossAppear();
    virtual void startBattle();
    virtual void initMenu();
    virtual void startUpdate();
    virtual void randomEffect();
    virtual void endBattle();
    virtual void gameOver();
    virtual void backToHome();
    virtual void showTextCongratulation(std::function<void()> then);
    virtual void showAnnouncement();
    virtual void showNextText();
    virtual void finalBossDidFinishedAppear();
    virtual void showEndText();
    virtual void showEndButtons();
    virtual void resetCallback(engine::Ref* sender);
    virtual void continueCallback(engine::Ref* sender);

    // The Demon King's animations.
    void bossAfterDie() override;
    void bossAfterTransform() override;
    void bossAfterPlayGameOverSound() override;
    void eggAfterBreak() override;
    // A closing text has been typed.
    void commandTextDidProcessDone(unsigned line) override;
    // The reset question.
    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override;

    // Taps on the egg.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    // The lost fight's clock: the fellows fall one by one.
    void update(float dt) override;

    // The drain of the gauge, in percent, and how long it takes, for `exp` in the fight against
    // the Demon King of `bossLevel`.
    static float drainPercent(double exp, int bossLevel);

    int getBossLevel() const { return m_bossLevel; }
    bool isWon() const { return m_won; }
    float getBattleTime() const { return m_battleTime; }
    float getFallInterval() const { return m_fallInterval; }
    int getTextStep() const { return m_textStep; }
    int getTaps() const { return m_taps; }
    BossSprite* getBoss() const { return m_boss.get(); }
    PlayerSprite* getHero() const { return m_hero.get(); }
    engine::ProgressTimer* getGauge() const;
    // Fellows still standing, in party order.
    std::size_t getStandingFellowCount() const { return m_fellows.size(); }
    const std::vector<FellowSprite*>& getAllFellows() const { return m_allFellows; }

private:
    using engine::Layer::init;
    void createFellow(UserSoldierModel* soldier, int position);
    void stopParty();
    void restartParty();
    void effectAtBoss(bool withSound);
    void replaceWithRoot(float seconds);
    CommandText* closingText() const;

    int m_bossLevel = 0;
    engine::RefPtr<EffectManager> m_effects;
    engine::Vec2 m_partyCentre;
    engine::Size m_fieldSize;
    int m_taps = 0;
    int m_textStep = 0;
    float m_timeLeft = 0;
    float m_battleTime = 0;
    float m_fallInterval = 0;
    bool m_won = false;
    float m_partyRadius = 0;
    float m_lastFellowAngle = -90;
    engine::RefPtr<PlayerSprite> m_hero;
    // Soldier id → fellow still standing, in the order they were placed (the last falls first).
    std::vector<std::pair<int, engine::RefPtr<FellowSprite>>> m_fellows;
    std::vector<FellowSprite*> m_allFellows;
    int m_fellowCountPlusOne = 1;
    engine::RefPtr<BossSprite> m_boss;
    // Fellows fallen so far in a lost fight.
    int m_fallen = 0;
    bool m_battleOpen = false;
};

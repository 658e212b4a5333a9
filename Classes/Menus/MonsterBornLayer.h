// The summoning scene played over the summoning list after a confirmed summon: the summoning room
// of the tab, its door closing, the pot shaking, the magic circle flashing, and the new monster
// revealed as a silhouette that blinks into colour, with the summoning logo and a jingle; 20.2 s
// in all. Then it asks its parent list to say which monster joined (and the list removes it).
//
// The music is silent while the scene exists; it is made audible again when the scene ends or is
// taken away before its end.
//
// Children (z-order = tag): background 0, magic circle 1, door 2 (smoke 3 inside it), white cover
// 4, dark cover 5, plate 6, monster 7, particles 8, logo 9.
#pragma once

#include "Menus/MonsterBornSprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class MonsterBornLayer : public engine::LayerColor, public MonsterBornDelegate {
public:
    static constexpr int kBackgroundTag = 0;
    static constexpr int kCircleTag = 1;
    static constexpr int kDoorTag = 2;
    static constexpr int kSmokeTag = 3;
    static constexpr int kWhiteTag = 4;
    static constexpr int kDarkTag = 5;
    static constexpr int kPlateTag = 6;
    static constexpr int kMonsterTag = 7;
    static constexpr int kParticleTag = 8;
    static constexpr int kLogoTag = 9;
    // Seconds from the start to the end of the scene.
    static constexpr float kLengthSeconds = 20.2f;

    static engine::RefPtr<MonsterBornLayer> create();
    ~MonsterBornLayer() override;
    bool init() override;

    virtual void setsoldierID(int soldierID) { m_soldierID = soldierID; }
    virtual int getsoldierID() const { return m_soldierID; }
    // Plays the scene for the monster set with setsoldierID.
    virtual void showMonster();

    // The steps, in the order the scene runs them.
    virtual void closeDoor();
    virtual void showSmoke();
    virtual void showLag();
    virtual void playSoundLag();
    virtual void showCircle();
    virtual void hideBackGround();
    virtual void showMainFrame();
    virtual void showParticle();
    virtual void showText();
    virtual void playSoundSuccess();

    // The monster has been shown: the scene ends.
    void monsterBornDidShow() override;
    // Taken away before its end, the scene still gives the music back.
    void onExit() override;

    MonsterBornSprite* getMonster() const { return m_monster; }
    float getStageHeight() const { return m_stageHeight; }
    bool isEnded() const { return m_ended; }

private:
    // The last step: the monster ends its reveal, or the scene ends by itself without one.
    void finishShow();
    void restoreMusic();

    int m_soldierID = 0;
    engine::Size m_window;
    engine::Vec2 m_centre;
    engine::RefPtr<engine::Sprite> m_door;
    engine::Vec2 m_doorPosition;
    float m_stageHeight = 0;
    MonsterBornSprite* m_monster = nullptr;
    bool m_ended = false;
    bool m_musicRestored = false;
};

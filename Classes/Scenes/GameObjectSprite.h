// A figure of the game (hero, fellow, enemy, Demon King, coin, collector): a sprite made from the
// object description of its name (see ObjectManager), with the level and EXP it carries, that
// plays the description's animations once or for ever.
#pragma once

#include "Scenes/KeptChains.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/scene/Sprite.h"

#include <string>

class GameObjectSprite : public engine::Sprite {
public:
    // The tag of the looping animation run by animateForever().
    static constexpr int kLoopActionTag = 0;

    // Null (logged) when the description cannot be loaded.
    static engine::RefPtr<GameObjectSprite> create(const std::string& objectName);

    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual int getLevel() const { return m_level; }
    virtual void setLevel(int level) { m_level = level; }
    virtual double getExpPerSecond() const { return m_expPerSecond; }
    virtual void setExpPerSecond(double expPerSecond) { m_expPerSecond = expPerSecond; }
    virtual double getExp() const { return m_exp; }
    virtual void setExp(double exp) { m_exp = exp; }

    // Made from the object description `objectName`.xml, showing its still frame.
    using engine::Sprite::init;
    virtual bool init(const std::string& objectName);
    // Run when a one-shot animation ends.
    virtual void afterAnimate() {}

    // Runs the named animation once, then afterAnimate(). An animation the description lacks is
    // logged and the figure stays as it is.
    void animate(const std::string& animationName);
    // Runs the named animation for ever (action tag 0), replacing the loop running before. The loop
    // is kept and run again when the same animation is asked for next.
    void animateForever(const std::string& animationName);
    // Stops every action and shows the still frame again.
    void restore();

protected:
    // The fields of a fresh figure named `name` (level, EXP per second and EXP 0).
    void resetFields(const std::string& name);
    // The object's animation, logged when missing.
    engine::Animation* findAnimation(const std::string& animationName) const;

private:
    struct Loop {
        engine::RefPtr<engine::RepeatForever> action;
        engine::Animation* animation = nullptr;
    };

    KeptChains<Loop> m_loops;
    std::string m_name;
    int m_level = 0;
    double m_expPerSecond = 0;
    double m_exp = 0;
};

// A figure of the game (hero, fellow, enemy, Demon King, coin, collector) with the name of the
// object description it was made from and the level and EXP it carries. A stand-in until the screen is built:
// an empty sprite whose animations do nothing.
#pragma once

#include "engine/scene/Sprite.h"

#include <string>

class GameObjectSprite : public engine::Sprite {
public:
    static engine::RefPtr<GameObjectSprite> create(const std::string& objectName);

    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual int getLevel() const { return m_level; }
    virtual void setLevel(int level) { m_level = level; }
    virtual double getExpPerSecond() const { return m_expPerSecond; }
    virtual void setExpPerSecond(double expPerSecond) { m_expPerSecond = expPerSecond; }
    virtual double getExp() const { return m_exp; }
    virtual void setExp(double exp) { m_exp = exp; }

    // Made from the object description `objectName`.xml.
    using engine::Sprite::init;
    virtual bool init(const std::string& objectName);
    // Run when a one-shot animation ends.
    virtual void afterAnimate() {}

    // Runs the named animation once, then afterAnimate().
    void animate(const std::string& animationName);
    // Runs the named animation for ever (action tag 0).
    void animateForever(const std::string& animationName);
    // Stops every action and shows the still frame again.
    void restore();

private:
    std::string m_name;
    int m_level = 0;
    double m_expPerSecond = 0;
    double m_exp = 0;
};

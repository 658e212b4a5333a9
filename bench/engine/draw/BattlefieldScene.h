// A tree shaped like the home battlefield for the drawing benchmarks: a background from one atlas,
// the party, enemies and effects from a second, buttons and two nine-slice HUD plates from a
// third (about 40 sprites in all), and 10 text stand-ins sharing one glyph texture, in the z-order
// the screen uses (background, figures, buttons, plates, text).
#pragma once

#include "engine/draw/GLTexture.h"
#include "engine/draw/Image.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <vector>

namespace drawbench {

struct Battlefield {
    engine::RefPtr<engine::Node> root;
    // The figures that move every frame (the party hopping, enemies shaking).
    std::vector<engine::Sprite*> movers;
    int spriteCount = 0;
    int nineSliceCount = 0;
    int labelCount = 0;
};

inline engine::RefPtr<engine::Texture2D> atlasTexture(int size, engine::Color4B colour)
{
    return engine::GLTexture::createWithImage(engine::Image(size, size, colour));
}

inline Battlefield makeBattlefield()
{
    using engine::Rect;
    using engine::RefPtr;
    using engine::Vec2;
    engine::Director::getInstance()->setContentScaleFactor(2);
    RefPtr<engine::Texture2D> background = atlasTexture(1024, {90, 140, 90, 255});
    RefPtr<engine::Texture2D> characters = atlasTexture(1024, {200, 80, 80, 255});
    RefPtr<engine::Texture2D> ui = atlasTexture(1024, {220, 220, 200, 255});
    RefPtr<engine::Texture2D> glyphs = atlasTexture(512, {255, 255, 255, 255});

    Battlefield field;
    field.root = engine::Node::create();
    auto sprite = [&](const RefPtr<engine::Texture2D>& texture, Rect rect, Vec2 at, int z) {
        RefPtr<engine::Sprite> s = engine::Sprite::createWithTexture(texture, rect);
        s->setPosition(at);
        field.root->addChild(s, z);
        ++field.spriteCount;
        return s.get();
    };
    // Background and two decorations.
    sprite(background, Rect(0, 0, 320, 480), Vec2(160, 240), 0);
    sprite(background, Rect(0, 0, 120, 60), Vec2(60, 300), 1);
    sprite(background, Rect(120, 0, 120, 60), Vec2(260, 300), 1);
    // Hero, 8 fellows, 12 enemies, 9 effects: one atlas.
    for (int i = 0; i < 30; ++i) {
        engine::Sprite* figure = sprite(characters, Rect(static_cast<float>(i % 8) * 32, 0, 32, 32),
                                        Vec2(30.0f + (i % 10) * 28, 120.0f + (i / 10) * 40), 10 + i / 10);
        figure->setScale(i % 3 == 0 ? 1.2f : 1.0f);
        figure->setRotation(i % 4 == 0 ? 15.0f : 0.0f);
        figure->setColor(i % 5 == 0 ? engine::Color3B(166, 166, 166) : engine::Color3B::white());
        figure->setOpacity(i % 7 == 0 ? 128 : 255);
        if (i < 21) {
            field.movers.push_back(figure);
        }
    }
    // Seven buttons and item icons over the field.
    for (int i = 0; i < 7; ++i) {
        sprite(ui, Rect(static_cast<float>(i) * 40, 100, 40, 40), Vec2(25.0f + i * 45, 60), 20);
    }
    // Two HUD plates, then the texts on them.
    for (int i = 0; i < 2; ++i) {
        RefPtr<engine::Scale9Sprite> plate = engine::Scale9Sprite::createWithSpriteFrame(
            engine::SpriteFrame::create(ui, Rect(0, 0, 640, 92)), Rect(10, 9, 300, 28));
        plate->setPreferredSize(engine::Size(300, 46));
        plate->setPosition(160, 450.0f - i * 50);
        field.root->addChild(plate, 30);
        ++field.nineSliceCount;
    }
    for (int i = 0; i < 10; ++i) {
        sprite(glyphs, Rect(0, static_cast<float>(i) * 16, 120, 14),
               Vec2(80.0f + (i % 2) * 150, 455.0f - (i / 2) * 25), 40);
        --field.spriteCount;
        ++field.labelCount;
    }
    return field;
}

// One frame's worth of movement: hop the movers up or down a little.
inline void moveFigures(Battlefield& field, int frame)
{
    float dy = (frame % 2 == 0) ? 1.0f : -1.0f;
    for (engine::Sprite* mover : field.movers) {
        mover->setPosition(mover->getPosition() + engine::Vec2(0, dy));
    }
}

} // namespace drawbench

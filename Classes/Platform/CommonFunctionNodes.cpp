// The parts of CommonFunction that ask the view or act on nodes: scale values, the banner height,
// frame changes and frame animations. They need only the engine core.
#include "Platform/CommonFunction.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cctype>
#include <cstdio>

namespace {

// A frame change shown through an animation lasts one frame of the game's 60 per second.
constexpr float kOneFrame = 1.0f / 60;

// Whether `format` holds exactly one integer conversion ("%d", "%02d", "%i") and otherwise only
// "%%", so that it is safe to print one int with.
bool isOneIntegerFormat(const char* format)
{
    int conversions = 0;
    for (const char* c = format; *c; ++c) {
        if (*c != '%') {
            continue;
        }
        // Moves on to the character after the percent sign; a second percent sign there is literal
        // text and takes no argument.
        ++c;
        if (*c == '%') {
            continue;
        }
        while (*c == '0' || *c == '-' || *c == '+' || *c == ' ') {
            ++c;
        }
        // Flags and a width may stand before the letter, but a precision or a length modifier is
        // refused: "%.2d" and "%ld" fail because the argument passed later is a plain int.
        while (std::isdigit(static_cast<unsigned char>(*c))) {
            ++c;
        }
        // A pattern ending in a lone percent sign stops here on the terminator, before the outer
        // loop could step past the end of the string.
        if (*c != 'd' && *c != 'i') {
            return false;
        }
        ++conversions;
    }
    // Two conversions, as in "%d_%d", would make snprintf read an argument that is not passed;
    // with none, each number would give the same name.
    return conversions == 1;
}

// Both createCCAnimation overloads end here. An empty list still yields an animation object, one
// without frames.
engine::RefPtr<engine::Animation> animationOfNames(const std::vector<std::string>& names, float delay)
{
    engine::RefPtr<engine::Animation> animation = engine::Animation::create();
    for (const std::string& name : names) {
        // A missing frame is logged by the animation and left out.
        animation->addSpriteFrameWithName(name);
    }
    animation->setDelayPerUnit(delay);
    // setNodeFrameName depends on this: restoring the original frame would bring the old picture
    // back after 1/60 s.
    animation->setRestoreOriginalFrame(false);
    return animation;
}

} // namespace

engine::Vec2 CommonFunction::getBGScaleRate()
{
    engine::Size window = engine::Director::getInstance()->getWinSize();
    // A square window counts as landscape. A window of 640 × 960 is portrait and gives (2, 2).
    engine::Size design = isOrientationPortrait() ? engine::Size(320, 480) : engine::Size(480, 320);
    return engine::Vec2(window.width / design.width, window.height / design.height);
}

float CommonFunction::getAdHeight()
{
    engine::Application* app = engine::Application::getInstance();
    // Before an application object exists the platform is asked of the engine directly.
    engine::TargetPlatform platform = app ? app->getTargetPlatform() : engine::currentTargetPlatform();
    return platform == engine::TargetPlatform::IPad ? 25.0f : 50.0f;
}

bool CommonFunction::isOrientationPortrait()
{
    engine::Size window = engine::Director::getInstance()->getWinSize();
    return window.height > window.width;
}

void CommonFunction::setNodeFrameName(engine::Node* node, const std::string& frameName)
{
    if (!node || frameName.empty()) {
        return;
    }
    // Checked before an animation is built, so that an unknown name leaves the node's present
    // picture alone instead of running an empty animation.
    if (!engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        engine::logWarning("CommonFunction: no sprite frame %s to show", frameName.c_str());
        return;
    }
    engine::RefPtr<engine::Animate> animate = createCCAnimate(std::vector<std::string>{frameName}, kOneFrame);
    if (animate) {
        node->runAction(animate);
    }
}

void CommonFunction::setNodeFrameName(engine::MenuItemSprite* item, const std::string& frameName)
{
    if (!item || frameName.empty()) {
        return;
    }
    // An item may lack some of these images, as a one-frame CustomButton has no disabled one; the
    // node overload skips the null ones.
    for (engine::Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        setNodeFrameName(image, frameName);
    }
}

engine::RefPtr<engine::Animation> CommonFunction::createCCAnimation(const char* format, int from, int to,
                                                                    float delay)
{
    // The pattern goes to snprintf as its format, so it is checked before any name is made from
    // it.
    if (!format || !isOneIntegerFormat(format)) {
        engine::logError("CommonFunction: frame name pattern \"%s\" must hold one integer conversion",
                         format ? format : "(null)");
        // A refused pattern gives an animation without frames, not a null pointer.
        return animationOfNames({}, delay);
    }
    std::vector<std::string> names;
    int step = to < from ? -1 : 1;
    // The end is tested after the name is added, so `to` is included and from == to gives one
    // name. It also means i never steps past `to`, which keeps it from overflowing at the limits
    // of int. "walk_%02d" from 3 to 1 gives walk_03, walk_02, walk_01.
    for (int i = from;; i += step) {
        char name[256];
        // A name longer than 255 characters is cut to fit.
        std::snprintf(name, sizeof name, format, i);
        names.emplace_back(name);
        if (i == to) {
            break;
        }
    }
    return animationOfNames(names, delay);
}

engine::RefPtr<engine::Animate> CommonFunction::createCCAnimate(const char* format, int from, int to,
                                                                float delay)
{
    return engine::Animate::create(createCCAnimation(format, from, to, delay));
}

engine::RefPtr<engine::Animation> CommonFunction::createCCAnimation(const std::vector<std::string>& names,
                                                                    float delay)
{
    return animationOfNames(names, delay);
}

engine::RefPtr<engine::Animate> CommonFunction::createCCAnimate(const std::vector<std::string>& names,
                                                                float delay)
{
    return engine::Animate::create(createCCAnimation(names, delay));
}

std::time_t CommonFunction::getEntryReleaseDate()
{
    std::tm date{};
    // std::tm counts years from 1900 and months from 0, so September 2013 is stored as 113 and 8.
    date.tm_year = 2013 - 1900;
    date.tm_mon = 9 - 1;
    date.tm_mday = 9;
    // Whether summer time applies is the C library's to decide.
    date.tm_isdst = -1;
    // mktime reads the fields as local time, so the moment returned depends on the device's time
    // zone.
    return std::mktime(&date);
}

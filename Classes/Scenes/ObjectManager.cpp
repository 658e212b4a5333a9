/*
 * Turns XML descriptions into cached look-ups, reading a file the first time its object is asked
 * for. Both look-ups go through loadObject, which fills two maps: object to still frame name, and
 * object plus animation name to the built animation. An entry in the first map marks the object as
 * loaded, so later calls skip the file. A failed load leaves no mark, so the next call tries the
 * file and logs again.
 */
#include "Scenes/ObjectManager.h"

#include "Scenes/XMLAnimationParser.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"

#include <tinyxml2.h>

ObjectManager* ObjectManager::sharedManager()
{
    static ObjectManager* instance = new ObjectManager();
    return instance;
}

void ObjectManager::purgeManager()
{
    // Both maps have to go together: with a frame name left behind, loadObject would return early
    // and the animations would not be read again. The map holds a reference to each animation, so
    // a pointer got from animationByName needs a reference of its own to outlast this call.
    ObjectManager* manager = sharedManager();
    manager->m_frameNames.clear();
    manager->m_animations.clear();
}

bool ObjectManager::loadObject(const std::string& objectName)
{
    if (m_frameNames.count(objectName) != 0) {
        return true;
    }
    const std::string fileName = objectName + ".xml";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    if (path.empty()) {
        engine::logError("ObjectManager: no description %s", fileName.c_str());
        return false;
    }
    const std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        engine::logError("ObjectManager: %s is empty", fileName.c_str());
        return false;
    }
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        engine::logError("ObjectManager: %s does not parse: %s", fileName.c_str(), document.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* sprite = root ? root->FirstChildElement("sprite") : nullptr;
    const char* frame = sprite ? sprite->Attribute("frame") : nullptr;
    // Without a still frame there is nothing to show: the figure cannot be made.
    if (!frame || !engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        engine::logError("ObjectManager: %s names no known still frame (\"%s\")", fileName.c_str(),
                         frame ? frame : "");
        return false;
    }
    // Copies the name, since frame points into the document, which dies on return. From here the
    // object counts as loaded, even if animations below are skipped.
    m_frameNames.emplace(objectName, frame);

    for (const tinyxml2::XMLElement* animation = root->FirstChildElement("animation"); animation;
         animation = animation->NextSiblingElement()) {
        const char* name = animation->Attribute("name");
        if (!name) {
            engine::logError("ObjectManager: %s line %d: an animation without a name", fileName.c_str(),
                             animation->GetLineNum());
            continue;
        }
        if (*name == '\0') {
            continue;
        }
        engine::RefPtr<engine::Animation> built = XMLAnimationParser::animationFromXMLNode(animation);
        if (built) {
            // "player" and "die" give the key "player-die"; a repeated name replaces the earlier
            // animation.
            m_animations[objectName + "-" + name] = built;
        }
    }
    return true;
}

std::string ObjectManager::spriteFrameNameForObject(const std::string& objectName)
{
    if (!loadObject(objectName)) {
        return {};
    }
    return m_frameNames[objectName];
}

engine::Animation* ObjectManager::animationByName(const std::string& animationName,
                                                  const std::string& objectName)
{
    if (!loadObject(objectName)) {
        return nullptr;
    }
    auto found = m_animations.find(objectName + "-" + animationName);
    if (found == m_animations.end()) {
        return nullptr;
    }
    found->second->setRestoreOriginalFrame(false);
    return found->second.get();
}

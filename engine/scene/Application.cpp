/*
 * Keeps a pointer to the most recently constructed application object, forwards the frame interval
 * to the Director and picks a language from the environment.
 */
#include "engine/scene/Application.h"

#include "engine/scene/Director.h"

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application* Application::getInstance()
{
    return g_application;
}

Application::Application()
{
    g_application = this;
}

Application::~Application()
{
    // An older object destroyed after a newer one was made must not clear the newer one's pointer.
    if (g_application == this) {
        g_application = nullptr;
    }
}

void Application::setAnimationInterval(double seconds)
{
    Director::getInstance()->setAnimationInterval(seconds);
}

LanguageType Application::getCurrentLanguage()
{
    const char* locale = std::getenv("LANG");
    if (!locale || std::strlen(locale) < 2) {
        return LanguageType::English;
    }
    struct Entry {
        const char* prefix;
        LanguageType language;
    };
    static constexpr Entry kLanguages[] = {
        {"ja", LanguageType::Japanese}, {"zh", LanguageType::Chinese}, {"ko", LanguageType::Korean},
        {"fr", LanguageType::French},   {"de", LanguageType::German},  {"it", LanguageType::Italian},
        {"es", LanguageType::Spanish},  {"ru", LanguageType::Russian},
    };
    for (const Entry& entry : kLanguages) {
        // Only the first two characters count, in lower case: ja_JP.UTF-8 gives Japanese, while
        // en_US or C.UTF-8 matches no entry and ends as English.
        if (std::strncmp(locale, entry.prefix, 2) == 0) {
            return entry.language;
        }
    }
    return LanguageType::English;
}

} // namespace engine

/*
 * Gives the desktop host its sound device, built by the SDL_mixer backend.
 */
#include "Host.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

namespace host {

std::unique_ptr<engine::AudioBackend> makeHostAudioBackend()
{
    return engine::SdlMixerAudioBackend::createOrFallback();
}

} // namespace host

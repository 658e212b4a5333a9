// Book-keeping of the one GL context the program draws with (a window's or an offscreen one).
//
// GL objects belong to the context they were made in. When a context goes away (the window
// closes, the phone's surface is lost) every texture, buffer and shader made in it is gone with
// it; deleting them afterwards would act on whatever context is current then. Each context gets a
// new generation number; GL objects remember the generation they were made in and are only
// deleted while that generation is still alive. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

namespace GLContext {
// A context was made current for the first time: a new generation starts.
void didCreate();
// The context is about to be destroyed (or was lost): nothing made in it may be deleted now.
void willDestroy();
// The generation now alive; 0 when no context is.
std::uint64_t currentGeneration();
bool isAlive();
} // namespace GLContext

} // namespace engine

// Plugs the drawing half into the engine core: the PNG loader of the texture cache, and what to do
// when the GL context is lost (the phone's surface re-created, the window re-made).
#pragma once

namespace engine {

class GLRenderer;

namespace Drawing {
// Installs the texture cache's loader: PNG files decoded through libpng into premultiplied pixels
// in memory. Nothing goes to the GPU until a texture is first drawn.
void installImageLoader();
// The GL context is gone: every cached texture (and the renderer, when given) forgets its GL
// objects and uploads again at its next draw. The pixels in memory are kept.
void forgetGLObjects(GLRenderer* renderer);
} // namespace Drawing

} // namespace engine

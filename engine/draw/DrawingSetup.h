// Plugs the drawing half into the engine core: the PNG loader of the texture cache, the frame every
// host draws, and what to do when the GL context is lost (the phone's surface re-created, the
// window re-made).
#pragma once

namespace engine {

class GLRenderer;

namespace Drawing {
// Installs the texture cache's loader: PNG files decoded through libpng into premultiplied pixels
// in memory. Nothing goes to the GPU until a texture is first drawn.
void installImageLoader();
// Starts decoding, in the background, the pictures of files that the running scene would draw
// now on a target of the Director's window size: a launch calls it before making its GL context,
// so the first frame finds its atlases decoded or nearly. Draws nothing and needs no context.
void decodeAheadWhatTheSceneShows();
// One frame of the Director's running scene as it is now, into the framebuffer bound now, of
// `pixelsWide` x `pixelsHigh`, cleared to black first: what every host draws for a frame. False
// when no frame could begin (no live GL context).
bool drawRunningScene(GLRenderer& renderer, int pixelsWide, int pixelsHigh);
// The same into the part of the framebuffer from (`pixelsX`, `pixelsY`) (lower-left, as GL
// counts), the rest cleared to black: the bars around a game that keeps its aspect.
bool drawRunningSceneAt(GLRenderer& renderer, int pixelsX, int pixelsY, int pixelsWide, int pixelsHigh);
// The GL context is gone: every cached texture (and the renderer, when given) forgets its GL
// objects and uploads again at its next draw. The pixels in memory are kept.
void forgetGLObjects(GLRenderer* renderer);
} // namespace Drawing

} // namespace engine

#pragma once

#include <functional>
#include <memory>

#include "platform/core/Result.h"
#include "platform/render/Image.h"
#include "platform/ui/UiDrawList.h"

namespace engine {

// Draws the loaded scenes with OpenGL 3.3 core (shaders kept to the GLES 3.0
// subset). Needs a current GL context (a Window makes one); nothing else in
// the engine touches GL.
//
// One frame: a shadow map from the sun around where the main camera looks
// (kept from the last frame while nothing in it moved by a texel, see
// SetShadowRefreshInterval);
// then every enabled camera in depth order into a multisampled picture
// (opaque meshes instanced by mesh, shading and texture; transparent meshes,
// lines, trails and particles back to front); a camera with an enabled blur
// effect blurs the picture so far; last, the interface draw list, never
// blurred. Render keeps the picture at the asked size whatever the window's
// size: Present shows it, ReadPixels copies it. RenderToWindow ends the same
// frame in the window's framebuffer instead, sparing a copy of the whole
// picture (without multisampling or blur, the cameras draw straight into it).
//
// The interface is drawn with straight (not premultiplied) alpha: a vertex
// colour times the texture, blended as source alpha over one minus source
// alpha; each command's clip rectangle becomes a scissor.
class Renderer {
  public:
    struct Stats {
        int drawCalls = 0;  // every draw call of the frame, shadow pass included
        int instances = 0;  // mesh renderers drawn (each camera counts)
        int triangles = 0;  // scene triangles drawn, shadow pass excluded
        int cameras = 0;
        int overlayCommands = 0;
        // Milliseconds per pass, measured only while pass timing is on.
        double collectMs = 0;  // gathering the draw lists and uploading instances
        double shadowMs = 0;
        double camerasMs = 0;  // opaque, transparent and effects of every camera, blur included
        double resolveMs = 0;
        double overlayMs = 0;
        double presentMs = 0;  // the copy into the window's framebuffer
    };

    using OverlayProvider = std::function<const ui::UiDrawList*(int width, int height)>;

    // Fails when the context is older than GL 3.3 or a shader does not build.
    static Result<std::unique_ptr<Renderer>> Create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Render(int width, int height);
    // Copies the last picture Render kept to the window's framebuffer, scaled
    // to its size.
    void Present(int windowWidth, int windowHeight);
    // Draws the frame as Render then Present(width, height) show it, for a
    // window whose framebuffer is width x height: the multisampled picture is
    // resolved straight into the window's framebuffer (with one sample, no
    // blur and a depth buffer in the window, the cameras draw into it
    // directly) and the interface is drawn over it there. No picture is
    // kept; until the window swaps, ReadPixels reads the window's.
    void RenderToWindow(int width, int height);
    // The last frame, top row first.
    Image ReadPixels() const;

    // Asked for a draw list at the end of every Render; nullptr draws nothing.
    void SetOverlayProvider(OverlayProvider provider);
    // Multisampling of the scene picture (1 = off); clamped to what GL offers.
    // The default is 4, but 1 on a CPU renderer: there every sample is
    // depth-tested, stored, cleared and resolved by the processor, which
    // nearly doubles a battlefield's frame time for smoother edges.
    void SetSamples(int samples);
    // The multisampling the pictures are drawn with, as clamped.
    int samples() const;
    // Redraws the shadow map at least every this many frames (1 = every
    // frame; default 2), reusing the last one in between only while the
    // camera and light stay put and no caster came, went or moved by more
    // than a shadow-map texel since it was drawn.
    void SetShadowRefreshInterval(int frames);
    const Stats& stats() const;
    // Waits for GL to finish after each pass so the stats can time it: for
    // profiling only, since the waits stall the pipeline.
    void SetPassTiming(bool on);

  private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

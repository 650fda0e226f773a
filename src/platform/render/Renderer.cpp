#include "platform/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererImpl.h"

namespace engine {

void Renderer::Impl::EndPass(double& into) {
    if (!passTiming) {
        return;
    }
    glFinish();
    auto now = std::chrono::steady_clock::now();
    into += std::chrono::duration<double, std::milli>(now - passStart).count();
    passStart = now;
}

void Renderer::Impl::CollectMeshes() {
    renderables.Gather();
    drawListBuilder.Build(renderables, height, kShadowSize, textureLookup, drawList);
    // One buffer for the frame, orphaned each frame so GL need not wait for
    // the last frame's draws to finish reading it.
    const std::vector<MeshInstance>& all = drawList.instances;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(MeshInstance)),
                 all.empty() ? nullptr : all.data(), GL_STREAM_DRAW);
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

Result<std::unique_ptr<Renderer>> Renderer::Create() {
    auto impl = std::make_unique<Impl>();
    if (auto ok = impl->Init(); !ok.ok()) {
        return ok.error();
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::Render(int width, int height) {
    impl_->Frame(width, height, false);
}

void Renderer::RenderToWindow(int width, int height) {
#ifdef RAMPART_GLES
    // GLES resolves a multisampled picture only into a buffer of the very
    // same format, which a window's need not have.
    impl_->Frame(width, height, false);
    Present(width, height);
#else
    impl_->Frame(width, height, true);
#endif
}

void Renderer::Impl::Frame(int w, int h, bool toWindow) {
    assert(w > 0 && h > 0 && "Renderer::Render needs a picture size of at least 1 x 1");
    stats = Stats{};
    EnsureTargets(w, h);
    output = toWindow ? 0 : picture.fbo;
    const bool straight = toWindow && DrawsStraightToWindow();
    cameraTarget = straight ? 0 : scene.fbo;
    if (passTiming) {
        glFinish();
        passStart = std::chrono::steady_clock::now();
    }
    CollectMeshes();
    EndPass(stats.collectMs);
    ShadowPass();
    EndPass(stats.shadowMs);
    glBindFramebuffer(GL_FRAMEBUFFER, cameraTarget);
    glViewport(0, 0, width, height);
    if (renderables.cameras.empty()) {
        // Nothing looks at the scene: show black, as a camera-less screen does.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : renderables.cameras) {
        DrawCamera(*camera);
        if (BlurEffect* effect = camera->GetComponent<BlurEffect>();
            effect != nullptr && effect->enabled()) {
            Blur(*effect);
        }
    }
    EndPass(stats.camerasMs);
    if (!straight) {
        Resolve(output);
    }
    EndPass(stats.resolveMs);
    DrawOverlay();
    EndPass(stats.overlayMs);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::Impl::DrawsStraightToWindow() {
    // One sample needs no resolve, so the copy into the window is all the
    // picture target would add: a pass over every pixel, and one more
    // hand-over to a CPU renderer's workers. The window's framebuffer must
    // have a depth buffer of its own for that.
    if (SampleCount() != 1) {
        return false;
    }
    if (windowDepthBits < 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        windowDepthBits = 0;
        if (type != GL_NONE) {
            glGetFramebufferAttachmentParameteriv(
                GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &windowDepthBits);
        }
    }
    if (windowDepthBits < 16) {
        return false;
    }
    for (Camera* camera : renderables.cameras) {
        if (BlurEffect* effect = camera->GetComponent<BlurEffect>();
            effect != nullptr && effect->enabled()) {
            return false;  // the blur reads the picture as a texture
        }
    }
    return true;
}

void Renderer::Present(int windowWidth, int windowHeight) {
    if (impl_->passTiming) {
        impl_->passStart = std::chrono::steady_clock::now();
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->picture.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, impl_->width, impl_->height, 0, 0, windowWidth, windowHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl_->EndPass(impl_->stats.presentMs);
}

Image Renderer::ReadPixels() const {
    Image image(impl_->width, impl_->height);
    if (impl_->picture.fbo == 0) {
        return image;
    }
    std::vector<std::uint8_t> rows(image.rgba.size());
    // The window's framebuffer reads from its back buffer where it has one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->output);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's first row is the bottom one.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.Pixel(0, y), &rows[(image.height - 1 - y) * stride], stride);
    }
    return image;
}

void Renderer::SetOverlayProvider(OverlayProvider provider) {
    impl_->overlayProvider = std::move(provider);
}

void Renderer::SetSamples(int samples) {
    impl_->samples = std::max(samples, 1);
    impl_->width = 0;  // rebuild the targets at the next frame
}

int Renderer::samples() const {
    return impl_->SampleCount();
}

void Renderer::SetShadowRefreshInterval(int frames) {
    impl_->shadowInterval = std::max(frames, 1);
}

void Renderer::SetPassTiming(bool on) {
    impl_->passTiming = on;
}

const Renderer::Stats& Renderer::stats() const {
    return impl_->stats;
}

}  // namespace engine

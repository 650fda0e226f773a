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
    assert(width > 0 && height > 0 && "Renderer::Render needs a picture size of at least 1 x 1");
    Impl& r = *impl_;
    r.stats = Stats{};
    r.EnsureTargets(width, height);
    if (r.passTiming) {
        glFinish();
        r.passStart = std::chrono::steady_clock::now();
    }
    r.CollectMeshes();
    r.EndPass(r.stats.collectMs);
    r.ShadowPass();
    r.EndPass(r.stats.shadowMs);
    const std::vector<Camera*>& cameras = r.renderables.cameras;
    glBindFramebuffer(GL_FRAMEBUFFER, r.scene.fbo);
    glViewport(0, 0, width, height);
    if (cameras.empty()) {
        // Nothing looks at the scene: show black, as a camera-less screen does.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras) {
        r.DrawCamera(*camera);
        if (BlurEffect* blur = camera->GetComponent<BlurEffect>();
            blur != nullptr && blur->enabled()) {
            r.Blur(*blur);
        }
    }
    r.EndPass(r.stats.camerasMs);
    r.Resolve();
    r.EndPass(r.stats.resolveMs);
    r.DrawOverlay();
    r.EndPass(r.stats.overlayMs);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->picture.fbo);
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

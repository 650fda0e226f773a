#include <algorithm>

#include "platform/render/BlurEffect.h"
#include "platform/render/RendererImpl.h"

namespace engine {

void Renderer::Impl::Resolve(GLuint into) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void Renderer::Impl::Blur(const BlurEffect& effect) {
    const float size = std::clamp(effect.blurSize, 0.0f, 2.0f);
    if (size <= 0) {
        return;
    }
    Resolve(picture.fbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glUseProgram(blur.id);
    glUniform1i(blur["uImage"], 0);
    // Tap spacing follows the picture's height, so a blur looks the same at
    // every resolution (one unit of blurSize is 1/240 of the height per tap).
    const float spacing = size * static_cast<float>(height) / 240.0f;
    const int passes = std::clamp(effect.blurIterations, 1, 4);
    for (int pass = 0; pass < passes; ++pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurSpare.fbo);
        glBindTexture(GL_TEXTURE_2D, picture.color);
        glUniform2f(blur["uStep"], spacing / width, 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, picture.fbo);
        glBindTexture(GL_TEXTURE_2D, blurSpare.color);
        glUniform2f(blur["uStep"], 0, spacing / height);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats.drawCalls += 2;
    }
    // Back into the scene picture, so later cameras draw over the blurred one.
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glUseProgram(copy.id);
    glUniform1i(copy["uImage"], 0);
    glBindTexture(GL_TEXTURE_2D, picture.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

}  // namespace engine

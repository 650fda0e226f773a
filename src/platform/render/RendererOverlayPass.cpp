/*
 * Draws the interface over the finished picture from a list of vertices, indices and commands that
 * the overlay provider supplies for the current size. Textures whose version changed are uploaded
 * first, then the geometry goes to the GPU in one piece, and each command draws a range of it with
 * its own clip rectangle and texture. It blends onto whatever the output framebuffer holds, so it
 * has to run after the passes that fill it.
 */
#include <algorithm>
#include <cstddef>

#include "platform/render/RendererImpl.h"

namespace engine {

void Renderer::Impl::DrawOverlay() {
    if (!overlayProvider) {
        return;
    }
    const ui::UiDrawList* list = overlayProvider(width, height);
    if (list == nullptr || list->commands.empty() || list->vertices.empty()) {
        return;
    }
    for (const ui::UiTexture* texture : list->textures) {
        if (texture == nullptr || texture->id == 0) {
            continue;
        }
        // Four bytes a pixel: 64 by 32 needs exactly 8192. The sizes are widened before
        // multiplying, so the product isn't computed in int.
        const std::size_t expected = static_cast<std::size_t>(texture->width) *
                                     static_cast<std::size_t>(texture->height) * 4;
        if (texture->width <= 0 || texture->height <= 0 || texture->rgba.size() != expected) {
            continue;  // nothing sane to upload; commands using it draw white
        }
        UiTextureSlot& slot = uiTextures[texture->id];
        // A slot holding version 3 is left alone while the list says 3; any other number, higher
        // or lower, replaces the texture.
        if (slot.texture != 0 && slot.version == texture->version) {
            continue;
        }
        if (slot.texture != 0) {
            glDeleteTextures(1, &slot.texture);
        }
        slot.texture =
            gl::MakeTexture(texture->width, texture->height, texture->rgba.data(), false, false);
        slot.version = texture->version;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while the framebuffer's own alpha stays as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(overlay.id);
    glUniform2f(overlay["uScreenSize"], static_cast<float>(width), static_cast<float>(height));
    glUniform1i(overlay["uTexture"], 0);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list->vertices.size() * sizeof(ui::UiVertex)),
                 list->vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list->indices.size() * sizeof(std::uint32_t)),
                 list->indices.data(), GL_STREAM_DRAW);
    for (const ui::UiDrawCommand& command : list->commands) {
        if (command.indexCount == 0 ||
            std::size_t(command.firstIndex) + command.indexCount > list->indices.size()) {
            continue;
        }
        // A width of zero or less means no clipping. A negative height becomes zero, which hides
        // the command, because glScissor rejects negative sizes.
        if (command.clip.width > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(command.clip.x, command.clip.y, command.clip.width,
                      std::max(command.clip.height, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        GLuint texture = white;
        if (auto it = uiTextures.find(command.texture);
            command.texture != 0 && it != uiTextures.end()) {
            texture = it->second.texture;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // The last argument is a byte offset into the bound index buffer: firstIndex 6 starts at
        // byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(command.firstIndex) * 4));
        ++stats.drawCalls;
        ++stats.overlayCommands;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace engine

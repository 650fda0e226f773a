#include <algorithm>
#include <vector>

#include "platform/mesh/Mesh.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/ShaderSources.h"

namespace engine {

void Renderer::Impl::SetSceneUniforms(gl::Program& p, const Vector3& cameraPosition) {
    const RenderSettings& settings = renderables.settings();
    glUniform3f(p["uCameraPosition"], cameraPosition.x, cameraPosition.y, cameraPosition.z);
    glUniform4f(p["uFog"], settings.fogStart, settings.fogEnd, settings.fog ? 1.0f : 0.0f, 0);
    glUniform3f(p["uFogColor"], settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    glUniform1i(p["uTexture"], 0);
}

void Renderer::Impl::SetMeshUniforms(gl::Program& p, const Vector3& eye,
                                     const Matrix4x4& viewProjection) {
    glUniformMatrix4fv(p["uViewProjection"], 1, GL_FALSE, viewProjection.values);
    glUniformMatrix4fv(p["uLightViewProjection"], 1, GL_FALSE, lightViewProjection.values);
    SetSceneUniforms(p, eye);
    glUniform1i(p["uShadowMap"], 1);
    Light* light = renderables.light;
    Vector3 lightDirection = light != nullptr ? light->transform()->forward() : Vector3::down();
    Color lightColor = light != nullptr ? light->color * light->intensity : Color::black();
    glUniform3f(p["uLightDirection"], lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(p["uLightColor"], lightColor.r, lightColor.g, lightColor.b);
    glUniform1f(p["uShadowStrength"], light != nullptr ? light->shadowStrength : 0);
    const Color& ambient = renderables.settings().ambientLight;
    glUniform3f(p["uAmbient"], ambient.r, ambient.g, ambient.b);
}

void Renderer::Impl::DrawCamera(Camera& camera) {
    glBindFramebuffer(GL_FRAMEBUFFER, cameraTarget);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color& c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Vector3 eye = camera.transform()->position();
    Matrix4x4 view = Matrix4x4::View(eye, camera.transform()->rotation());
    Matrix4x4 projection =
        Matrix4x4::Perspective(camera.fieldOfView, static_cast<float>(width) / height,
                               camera.nearClipPlane, camera.farClipPlane);
    Matrix4x4 viewProjection = projection * view;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see Matrix4x4::Perspective
    glDisable(GL_BLEND);

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);

    // Each variant gets the camera's uniforms when it is first used.
    bool uniformsSet[shaders::kMeshVariants] = {};
    int current = -1;
    auto use = [&](int variant) {
        if (variant == current) {
            return;
        }
        current = variant;
        gl::Program& p = meshPrograms[variant];
        glUseProgram(p.id);
        if (!uniformsSet[variant]) {
            uniformsSet[variant] = true;
            SetMeshUniforms(p, eye, viewProjection);
        }
    };
    auto draw = [&](const MeshBatchKey& key, std::size_t offset, std::size_t count) {
        const GpuMesh& gpu =
            Upload(*key.mesh, key.texture != white ? VertexUse::All : VertexUse::Untextured);
        auto shader = static_cast<ShaderKind>(key.shader);
        const bool lit = shader == ShaderKind::Lit || shader == ShaderKind::Transparent;
        use(shaders::MeshVariant(key.texture != white, lit,
                                 lit && shadowsOn && key.receiveShadows));
        glBindTexture(GL_TEXTURE_2D, key.texture);
        BindInstances(gpu, offset);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(count);
        stats.triangles += gpu.triangles * static_cast<int>(count);
    };
    // A CPU renderer transforms and bins triangles on this thread and
    // rasterises them on its workers only once the commands are flushed.
    // Flushing after the first batch (the largest objects, so the most
    // pixels) lets the workers fill those in while this thread bins the
    // rest, and again whenever this many triangles were binned since: small
    // enough that the workers keep up and that this thread's bins stay
    // small (binning into a large batch of commands costs it more), large
    // enough not to hand every small batch over on its own, since each flush
    // makes every worker wait for the slowest of them.
    constexpr std::size_t kFlushTriangles = 8192;
    std::size_t binned = 0;
    for (std::size_t i = 0; i < drawList.opaque.size(); ++i) {
        const MeshBatch& batch = drawList.opaque[i];
        draw(batch.key, batch.offset, batch.count);
        binned += static_cast<std::size_t>(batch.key.mesh->triangleCount()) * batch.count;
        if (i == 0 || binned >= kFlushTriangles) {
            glFlush();
            binned = 0;
        }
    }

    // Transparent meshes, farthest first (equal distances in scene order,
    // which their buffer offsets follow), without writing depth.
    std::vector<const TransparentMesh*>& sorted = transparentOrder;
    sorted.clear();
    for (const TransparentMesh& item : drawList.transparent) {
        sorted.push_back(&item);
    }
    std::sort(sorted.begin(), sorted.end(), [&](const auto* a, const auto* b) {
        const float da = (a->position - eye).sqrMagnitude();
        const float db = (b->position - eye).sqrMagnitude();
        return da != db ? da > db : a->offset < b->offset;
    });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const TransparentMesh* item : sorted) {
        bool additive = static_cast<ShaderKind>(item->key.shader) == ShaderKind::Additive;
        // Colour blends; the picture's alpha stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO,
                            GL_ONE);
        draw(item->key, item->offset, 1);
    }
    DrawRibbons(camera, viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats.cameras;
}

void Renderer::Impl::DrawRibbons(const Camera& camera, const Matrix4x4& viewProjection) {
    ribbonBuilder.Build(camera, renderables, textureLookup, ribbons);
    if (ribbons.runs.empty()) {
        return;
    }
    const Vector3 eye = camera.transform()->position();
    glUseProgram(ribbon.id);
    glUniformMatrix4fv(ribbon["uViewProjection"], 1, GL_FALSE, viewProjection.values);
    SetSceneUniforms(ribbon, eye);
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(ribbons.vertices.size() * sizeof(RibbonVertex)),
                 ribbons.vertices.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    for (const RibbonRun& run : ribbons.runs) {
        glBlendFuncSeparate(GL_SRC_ALPHA, run.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO,
                            GL_ONE);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
    }
    glEnable(GL_CULL_FACE);
}

}  // namespace engine

#include <algorithm>
#include <cstring>

#include "platform/mesh/Mesh.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RendererImpl.h"

namespace engine {

void Renderer::Impl::ShadowPass() {
    const bool hadShadows = shadowsOn;
    shadowsOn = false;
    Light* light = renderables.light;
    Camera* camera = drawList.detailCamera;
    if (light == nullptr || !light->shadows || camera == nullptr) {
        return;
    }
    // Around the point of the ground the camera looks at.
    Vector3 eye = camera->transform()->position();
    Vector3 forward = camera->transform()->forward();
    float reach = 20;
    if (forward.y < -0.05f) {
        reach = std::min(-eye.y / forward.y, camera->farClipPlane);
    }
    Vector3 center = eye + forward * reach;
    const float half = renderables.settings().shadowDistance;
    Quaternion rotation = light->transform()->rotation();
    Vector3 direction = rotation * Vector3::forward();
    Matrix4x4 view = Matrix4x4::View(center - direction * 100, rotation);
    Matrix4x4 projection = Matrix4x4::Ortho(-half, half, -half, half, 1, 200);
    const Matrix4x4 previous = lightViewProjection;
    lightViewProjection = projection * view;
    // Casters move less than a texel between two frames at a walking pace,
    // so drawing with the last frame's map looks the same and spares a CPU
    // renderer a pass that costs a quarter of the frame.
    ++shadowAge;
    if (hadShadows && shadowAge < shadowInterval &&
        std::memcmp(previous.values, lightViewProjection.values, sizeof previous.values) == 0 &&
        drawListBuilder.CastersStill(drawList, drawnCasters,
                                     2 * half / static_cast<float>(kShadowSize))) {
        shadowsOn = true;
        return;
    }
    shadowAge = 0;
    drawnCasters.Keep(drawList);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glFrontFace(GL_CW);  // see Matrix4x4::Ortho
    glCullFace(GL_BACK);
    glUseProgram(shadow.id);
    glUniformMatrix4fv(shadow["uLightViewProjection"], 1, GL_FALSE, lightViewProjection.values);
    for (const ShadowCasterBatch& batch : drawList.casters) {
        // A closed mesh's faces turned towards the light hide its others, so
        // they alone give the same depths at half the triangles; an open one
        // (a quad, a disc) casts from both sides.
        if (batch.mesh->closed) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        const GpuMesh& gpu = Upload(*batch.mesh, VertexUse::Depth);
        BindInstances(gpu, batch.offset);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsOn = true;
}

}  // namespace engine

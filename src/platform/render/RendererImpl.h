#pragma once

// The renderer's GL state, shared by its passes; for the renderer's own files
// only. Each pass has its own source file:
//   Renderer.cpp              the public face and the order of a frame
//   RendererResources.cpp     programs, targets, textures and meshes on the GPU
//   RendererShadowPass.cpp    the shadow map
//   RendererCameraPass.cpp    one camera: opaque and transparent meshes, ribbons
//   RendererBlurPass.cpp      resolving the multisampled picture, the blur
//   RendererOverlayPass.cpp   the interface draw list
// What is drawn is decided before any of them, in MeshDrawList and
// RibbonDrawList, which know nothing of GL.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/render/MeshDrawList.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererGl.h"
#include "platform/render/RibbonDrawList.h"
#include "platform/render/SceneRenderables.h"
#include "platform/render/ShaderSources.h"

namespace engine {

class BlurEffect;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    int triangles = 0;
};

struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;  // color is a texture unless multisampled
};

struct Renderer::Impl {
    gl::Program meshPrograms[shaders::kMeshVariants];  // see shaders::MeshVariant
    gl::Program shadow, ribbon, blur, copy, overlay;
    GLuint emptyVao = 0;  // full-screen triangles take their corners from gl_VertexID
    GLuint instanceBuffer = 0;
    GLuint ribbonVao = 0, ribbonBuffer = 0;
    GLuint overlayVao = 0, overlayBuffer = 0, overlayIndices = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    static constexpr int kShadowSize = 1024;

    int width = 0, height = 0, samples = 4, maxSamples = 1;
    RenderTarget scene;      // multisampled colour and depth
    RenderTarget picture;    // resolved colour: the frame's result
    RenderTarget blurSpare;  // the other half of the blur's ping-pong
    // Where the frame ends: picture.fbo, or 0 for the window's framebuffer.
    GLuint output = 0;
    // Where the cameras draw: scene.fbo, or straight the window's framebuffer
    // when a frame for the window needs no multisampling and no blur.
    GLuint cameraTarget = 0;
    int windowDepthBits = -1;  // of the window's framebuffer; -1 until asked

    // Each mesh on the GPU once per vertex use (see ShareVertices).
    std::map<std::pair<const Mesh*, VertexUse>, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
    std::unordered_set<std::string> warnedTextures;
    struct UiTextureSlot {
        GLuint texture = 0;
        std::uint64_t version = 0;
    };
    std::unordered_map<std::uint32_t, UiTextureSlot> uiTextures;
    GLuint white = 0;
    // Texture(name) for the draw-list builders.
    TextureLookup textureLookup;

    OverlayProvider overlayProvider;
    Stats stats;
    bool passTiming = false;
    std::chrono::steady_clock::time_point passStart;

    // The frame's components and draw lists, kept between frames so that a
    // steady frame allocates nothing.
    SceneRenderables renderables;
    MeshDrawListBuilder drawListBuilder;
    MeshDrawList drawList;
    RibbonDrawListBuilder ribbonBuilder;
    RibbonDrawList ribbons;                                // one camera's, rebuilt for each
    std::vector<const TransparentMesh*> transparentOrder;  // one camera's, farthest first
    Matrix4x4 lightViewProjection;
    bool shadowsOn = false;
    // The shadow map is redrawn every shadowInterval frames, and at once
    // whenever its view moves (camera or light) or the last frame had none.
    int shadowInterval = 2;
    int shadowAge = 0;          // frames since the map was drawn
    DrawnCasters drawnCasters;  // the casters as the map shows them

    // RendererResources.cpp
    Result<void> Init();
    ~Impl();
    void EnsureTargets(int w, int h);
    // The multisampling asked for, as far as GL offers it.
    int SampleCount() const;
    void FreeTarget(RenderTarget& t);
    GLuint Texture(const std::string& name);
    const GpuMesh& Upload(const Mesh& mesh, VertexUse use);
    void BindInstances(const GpuMesh& gpu, std::size_t offset);
    // Builds the frame's mesh draw list and uploads its instances.
    void CollectMeshes();

    void ShadowPass();
    void DrawCamera(Camera& camera);
    void DrawRibbons(const Camera& camera, const Matrix4x4& viewProjection);
    void SetSceneUniforms(gl::Program& p, const Vector3& cameraPosition);
    void SetMeshUniforms(gl::Program& p, const Vector3& eye, const Matrix4x4& viewProjection);
    void Frame(int w, int h, bool toWindow);
    // Whether the frame can be drawn straight into the window's framebuffer.
    bool DrawsStraightToWindow();
    // Resolves the multisampled picture into the framebuffer.
    void Resolve(GLuint into);
    void Blur(const BlurEffect& effect);
    void DrawOverlay();

    // Renderer.cpp: adds the time since the last call to `into` (pass timing only).
    void EndPass(double& into);
};

}  // namespace engine

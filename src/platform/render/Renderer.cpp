#include "platform/render/Renderer.h"

// Sections: GL helpers; built-in textures; the frame's draw lists; passes
// (shadow, camera, ribbons, blur, overlay); the public face.

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/TrailRenderer.h"

namespace engine {

namespace {

// ---- GL helpers ----

Result<GLuint> CompileShader(GLenum kind, const char* body, const char* what) {
    GLuint shader = glCreateShader(kind);
    const char* parts[2] = {shaders::Prelude(), body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        return Result<GLuint>::Fail(log, std::string("shader ") + what);
    }
    return shader;
}

Result<GLuint> LinkProgram(const char* vertex, const char* fragment, const char* what) {
    auto vs = CompileShader(GL_VERTEX_SHADER, vertex, what);
    if (!vs.ok()) {
        return vs.error();
    }
    auto fs = CompileShader(GL_FRAGMENT_SHADER, fragment, what);
    if (!fs.ok()) {
        glDeleteShader(vs.value());
        return fs.error();
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs.value());
    glAttachShader(program, fs.value());
    glLinkProgram(program);
    glDeleteShader(vs.value());
    glDeleteShader(fs.value());
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        return Result<GLuint>::Fail(log, std::string("program ") + what);
    }
    return program;
}

// Uniform locations looked up by name once per program.
class Program {
  public:
    GLuint id = 0;
    GLint operator[](const char* name) {
        auto it = locations_.find(name);
        if (it == locations_.end()) {
            it = locations_.emplace(name, glGetUniformLocation(id, name)).first;
        }
        return it->second;
    }

  private:
    std::unordered_map<std::string, GLint> locations_;
};

GLuint MakeTexture(int width, int height, const std::uint8_t* rgba, bool repeat, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return texture;
}

// ---- built-in textures ----

Image BuiltinImage(const std::string& name) {
    const int size = 64;
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            float u = (static_cast<float>(x) + 0.5f) / size;
            float v = (static_cast<float>(y) + 0.5f) / size;
            float value = 1, alpha = 1;
            if (name == "builtin/grid") {
                // A light tile with a thin darker border: one tile per texture repeat.
                bool line = x < 2 || y < 2 || x >= size - 1 || y >= size - 1;
                value = line ? 0.72f : 0.95f - 0.03f * static_cast<float>(((x / 8) + (y / 8)) % 2);
            } else if (name == "builtin/soft") {
                float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
                alpha = std::clamp(1 - d, 0.0f, 1.0f);
                alpha *= alpha;
            } else if (name == "builtin/beam") {
                // Bright across the middle of v, with pulses along u that
                // show when the texture scrolls.
                float across = std::exp(-std::pow((v - 0.5f) * 5, 2));
                float along = 0.65f + 0.35f * std::cos(u * 2 * Mathf::PI * 2);
                alpha = std::clamp(across * along, 0.0f, 1.0f);
            }
            auto byte = [](float f) {
                return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255 + 0.5f);
            };
            p[0] = p[1] = p[2] = byte(value);
            p[3] = byte(alpha);
        }
    }
    return image;
}

// ---- the frame's draw lists ----

struct Instance {
    float model[16];
    float color[4];
    float uvScaleOffset[4];
};
static_assert(sizeof(Instance) == 24 * sizeof(float));

struct BatchKey {
    const Mesh* mesh;
    int shader;
    GLuint texture;
    bool castShadows;
    bool receiveShadows;
    bool operator<(const BatchKey& o) const {
        return std::tie(mesh, shader, texture, castShadows, receiveShadows) <
               std::tie(o.mesh, o.shader, o.texture, o.castShadows, o.receiveShadows);
    }
};

struct Batch {
    BatchKey key;
    std::vector<Instance> instances;
    std::size_t offset = 0;  // first instance in the frame's instance buffer
    float largest = 0;       // the largest instance's bounding radius
};

// The shadow pass needs only the mesh (always a coarse copy) and the
// model matrices.
struct ShadowBatch {
    const Mesh* mesh;
    std::vector<Instance> instances;
    std::size_t offset = 0;
};

struct TransparentItem {
    BatchKey key;
    Instance instance;
    Vector3 position;
    std::size_t offset = 0;
};

struct RibbonVertex {
    float position[3];
    float uv[2];
    float color[4];
};

struct RibbonItem {
    GLuint texture = 0;
    bool additive = true;
    float distance = 0;
    std::vector<RibbonVertex> vertices;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    int triangles = 0;
};

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;  // color is a texture unless multisampled
};

Instance MakeInstance(const Matrix4x4& model, const Material& material) {
    Instance instance;
    std::memcpy(instance.model, model.values, sizeof instance.model);
    Color c = material.drawColor();
    instance.color[0] = c.r;
    instance.color[1] = c.g;
    instance.color[2] = c.b;
    instance.color[3] = c.a;
    instance.uvScaleOffset[0] = material.mainTextureScale.x;
    instance.uvScaleOffset[1] = material.mainTextureScale.y;
    instance.uvScaleOffset[2] = material.mainTextureOffset.x;
    instance.uvScaleOffset[3] = material.mainTextureOffset.y;
    return instance;
}

void PutColor(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

RibbonVertex MakeRibbonVertex(const Vector3& p, float u, float v, const Color& c,
                              const Material& m) {
    RibbonVertex r;
    r.position[0] = p.x;
    r.position[1] = p.y;
    r.position[2] = p.z;
    r.uv[0] = u * m.mainTextureScale.x + m.mainTextureOffset.x;
    r.uv[1] = v * m.mainTextureScale.y + m.mainTextureOffset.y;
    PutColor(r.color, c * m.drawColor());
    return r;
}

// A camera-facing strip through the points; width and colour per point.
void BuildStrip(const std::vector<Vector3>& points, const std::vector<float>& widths,
                const std::vector<Color>& colors, const Vector3& cameraPosition,
                const Material& material, std::vector<RibbonVertex>& out) {
    const std::size_t n = points.size();
    if (n < 2) {
        return;
    }
    std::vector<RibbonVertex> edge;
    edge.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 ahead = points[std::min(i + 1, n - 1)];
        Vector3 behind = points[i == 0 ? 0 : i - 1];
        Vector3 direction = ahead - behind;
        Vector3 side = Vector3::Cross(direction, cameraPosition - points[i]);
        float length = side.magnitude();
        side = length > 1e-6f ? side / length * (widths[i] * 0.5f) : Vector3::zero();
        float u = static_cast<float>(i) / static_cast<float>(n - 1);
        edge.push_back(MakeRibbonVertex(points[i] - side, u, 0, colors[i], material));
        edge.push_back(MakeRibbonVertex(points[i] + side, u, 1, colors[i], material));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const RibbonVertex& a0 = edge[i * 2];
        const RibbonVertex& a1 = edge[i * 2 + 1];
        const RibbonVertex& b0 = edge[i * 2 + 2];
        const RibbonVertex& b1 = edge[i * 2 + 3];
        out.insert(out.end(), {a0, b0, b1, a0, b1, a1});
    }
}

}  // namespace

struct Renderer::Impl {
    Program mesh, shadow, ribbon, blur, copy, overlay;
    GLuint emptyVao = 0;  // full-screen triangles take their corners from gl_VertexID
    GLuint instanceBuffer = 0;
    GLuint ribbonVao = 0, ribbonBuffer = 0;
    GLuint overlayVao = 0, overlayBuffer = 0, overlayIndices = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    static constexpr int kShadowSize = 1024;

    int width = 0, height = 0, samples = 4, maxSamples = 1;
    Target scene;      // multisampled colour and depth
    Target picture;    // resolved colour: the frame's result
    Target blurSpare;  // the other half of the blur's ping-pong

    std::map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
    std::unordered_set<std::string> warnedTextures;
    struct UiTextureSlot {
        GLuint texture = 0;
        std::uint64_t version = 0;
    };
    std::unordered_map<std::uint32_t, UiTextureSlot> uiTextures;
    GLuint white = 0;

    OverlayProvider overlayProvider;
    Stats stats;
    bool passTiming = false;
    std::chrono::steady_clock::time_point passStart;

    // The frame's draw lists.
    std::vector<Batch> opaque;
    std::vector<ShadowBatch> casters;
    std::vector<TransparentItem> transparent;
    // Centre and half size of each mesh's bounding box, for choosing its detail.
    struct MeshBounds {
        Vector3 center;
        Vector3 extents;
    };
    std::unordered_map<const Mesh*, MeshBounds> meshBounds;
    Matrix4x4 lightViewProjection;
    bool shadowsOn = false;
    // The shadow map is redrawn every shadowInterval frames, and at once
    // whenever its view moves (camera or light) or the last frame had none.
    int shadowInterval = 2;
    int shadowAge = 0;                      // frames since the map was drawn
    std::vector<ShadowBatch> drawnCasters;  // the casters as the map shows them
    // Whether every caster is within a texel of where the map shows it.
    bool CastersStill(float texel);

    Result<void> Init();
    ~Impl();
    void EnsureTargets(int w, int h);
    void FreeTarget(Target& t);
    GLuint Texture(const std::string& name);
    const GpuMesh& Upload(const Mesh& mesh);
    void BindInstances(const GpuMesh& gpu, std::size_t offset);
    void CollectMeshes();
    const MeshBounds& BoundsOf(const Mesh& mesh);
    void ShadowPass();
    void DrawCamera(Camera& camera);
    void DrawRibbons(const Camera& camera, const Matrix4x4& viewProjection);
    void Blur(const BlurEffect& effect);
    void Resolve();
    void DrawOverlay();
    void SetSceneUniforms(Program& p, const Vector3& cameraPosition);
    // Adds the time since the last call to `into` (pass timing only).
    void EndPass(double& into);
};

void Renderer::Impl::EndPass(double& into) {
    if (!passTiming) {
        return;
    }
    glFinish();
    auto now = std::chrono::steady_clock::now();
    into += std::chrono::duration<double, std::milli>(now - passStart).count();
    passStart = now;
}

Result<void> Renderer::Impl::Init() {
    if (epoxy_gl_version() < 33 && !epoxy_is_desktop_gl()) {
        // GLES contexts report their own numbering; 3.0 is enough there.
        if (epoxy_gl_version() < 30) {
            return Result<void>::Fail("OpenGL ES 3.0 or newer is needed", "renderer");
        }
    } else if (epoxy_is_desktop_gl() && epoxy_gl_version() < 33) {
        return Result<void>::Fail("OpenGL 3.3 or newer is needed, the context offers " +
                                      std::to_string(epoxy_gl_version() / 10) + "." +
                                      std::to_string(epoxy_gl_version() % 10),
                                  "renderer");
    }
    struct Source {
        Program* program;
        const char* vertex;
        const char* fragment;
        const char* name;
    };
    const Source sources[] = {
        {&mesh, shaders::kMeshVertex, shaders::kMeshFragment, "mesh"},
        {&shadow, shaders::kShadowVertex, shaders::kShadowFragment, "shadow"},
        {&ribbon, shaders::kRibbonVertex, shaders::kRibbonFragment, "ribbon"},
        {&blur, shaders::kScreenVertex, shaders::kBlurFragment, "blur"},
        {&copy, shaders::kScreenVertex, shaders::kCopyFragment, "copy"},
        {&overlay, shaders::kOverlayVertex, shaders::kOverlayFragment, "overlay"},
    };
    for (const Source& s : sources) {
        auto linked = LinkProgram(s.vertex, s.fragment, s.name);
        if (!linked.ok()) {
            return linked.error();
        }
        s.program->id = linked.value();
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &ribbonVao);
    glGenBuffers(1, &ribbonBuffer);
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          reinterpret_cast<void*>(5 * sizeof(float)));

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayBuffer);
    glGenBuffers(1, &overlayIndices);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UiVertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ui::UiVertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    glDrawBuffers(0, nullptr);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    white = MakeTexture(1, 1, whitePixel, true, false);
    return Result<void>::Success();
}

Renderer::Impl::~Impl() {
    for (auto& [mesh, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    for (auto& [name, texture] : textures) {
        glDeleteTextures(1, &texture);
    }
    for (auto& [id, slot] : uiTextures) {
        glDeleteTextures(1, &slot.texture);
    }
    FreeTarget(scene);
    FreeTarget(picture);
    FreeTarget(blurSpare);
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &shadowMap);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &ribbonVao);
    glDeleteVertexArrays(1, &overlayVao);
    GLuint buffers[] = {instanceBuffer, ribbonBuffer, overlayBuffer, overlayIndices};
    glDeleteBuffers(4, buffers);
    for (Program* p : {&mesh, &shadow, &ribbon, &blur, &copy, &overlay}) {
        glDeleteProgram(p->id);
    }
}

void Renderer::Impl::FreeTarget(Target& t) {
    if (t.fbo != 0) {
        glDeleteFramebuffers(1, &t.fbo);
    }
    if (t.depth != 0) {
        glDeleteRenderbuffers(1, &t.depth);
    }
    if (t.color != 0) {
        // The scene target's colour is a renderbuffer, the others textures.
        if (&t == &scene) {
            glDeleteRenderbuffers(1, &t.color);
        } else {
            glDeleteTextures(1, &t.color);
        }
    }
    t = Target{};
}

void Renderer::Impl::EnsureTargets(int w, int h) {
    if (w == width && h == height && scene.fbo != 0) {
        return;
    }
    FreeTarget(scene);
    FreeTarget(picture);
    FreeTarget(blurSpare);
    width = w;
    height = h;
    const int count = std::clamp(samples, 1, std::max(maxSamples, 1));
    glGenFramebuffers(1, &scene.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glGenRenderbuffers(1, &scene.color);
    glBindRenderbuffer(GL_RENDERBUFFER, scene.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count > 1 ? count : 0, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene.color);
    glGenRenderbuffers(1, &scene.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scene.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count > 1 ? count : 0, GL_DEPTH_COMPONENT24,
                                     w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene.depth);
    for (Target* t : {&picture, &blurSpare}) {
        glGenFramebuffers(1, &t->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        t->color = MakeTexture(w, h, nullptr, false, false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint Renderer::Impl::Texture(const std::string& name) {
    if (name.empty() || name == "builtin/white") {
        return white;
    }
    if (auto it = textures.find(name); it != textures.end()) {
        return it->second;
    }
    Image image;
    if (name.rfind("builtin/", 0) == 0) {
        image = BuiltinImage(name);
    } else {
        auto loaded = Image::LoadPng(Assets::Root() + "/" + name);
        if (!loaded.ok()) {
            if (warnedTextures.insert(name).second) {
                Debug::LogWarning("Texture \"" + name +
                                  "\" is drawn white: " + loaded.error().ToString());
            }
            return white;
        }
        image = std::move(loaded.value());
    }
    GLuint texture = MakeTexture(image.width, image.height, image.rgba.data(), true, true);
    textures.emplace(name, texture);
    return texture;
}

const GpuMesh& Renderer::Impl::Upload(const Mesh& source) {
    if (auto it = meshes.find(&source); it != meshes.end()) {
        return it->second;
    }
    static_assert(sizeof(MeshVertex) == 8 * sizeof(float));
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(source.vertices.size() * sizeof(MeshVertex)),
                 source.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gpu.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(source.indices.size() * sizeof(std::uint32_t)),
                 source.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(6 * sizeof(float)));
    for (GLuint location = 3; location <= 8; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(source.indices.size());
    gpu.triangles = static_cast<int>(source.triangleCount());
    return meshes.emplace(&source, gpu).first->second;
}

void Renderer::Impl::BindInstances(const GpuMesh& gpu, std::size_t offset) {
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = offset * sizeof(Instance);
    for (GLuint i = 0; i < 6; ++i) {
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    }
}

const Renderer::Impl::MeshBounds& Renderer::Impl::BoundsOf(const Mesh& source) {
    if (auto it = meshBounds.find(&source); it != meshBounds.end()) {
        return it->second;
    }
    Vector3 min, max;
    source.Bounds(min, max);
    MeshBounds bounds{(min + max) * 0.5f, (max - min) * 0.5f};
    return meshBounds.emplace(&source, bounds).first->second;
}

namespace {

// Round meshes whose bounding sphere is smaller than this many pixels of
// radius on the picture are drawn with their low-detail copy: below it the
// two outlines differ by less than a pixel.
constexpr float kLowDetailPixels = 14;

// Below this many pixels of radius the six-sided copy is used instead.
constexpr float kTinyDetailPixels = 6;

// Casters whose bounding sphere has a smaller radius than this many shadow
// map texels cast no shadow; those under the second figure cast it from
// their six-sided copy, since the shadow map's filtering blurs any finer
// outline away.
constexpr float kSmallestCasterTexels = 4;
constexpr float kTinyCasterTexels = 8;

// The camera the frame's level of detail and shadows follow.
Camera* DetailCamera() {
    if (Camera* camera = Camera::main()) {
        return camera;
    }
    std::vector<Camera*> cameras = Camera::allCameras();
    return cameras.empty() ? nullptr : cameras.back();
}

// The radius of a sphere around the box of these half sizes after the
// matrix's rotation and scale: squashed and stretched objects get their own
// size rather than that of their longest axis all round.
float TransformedRadius(const Matrix4x4& m, const Vector3& extents) {
    const float* v = m.values;
    float x = (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) * extents.x * extents.x;
    float y = (v[4] * v[4] + v[5] * v[5] + v[6] * v[6]) * extents.y * extents.y;
    float z = (v[8] * v[8] + v[9] * v[9] + v[10] * v[10]) * extents.z * extents.z;
    return std::sqrt(x + y + z);
}

}  // namespace

void Renderer::Impl::CollectMeshes() {
    opaque.clear();
    casters.clear();
    transparent.clear();
    // Pixels per world unit at one unit of distance in front of the camera.
    Vector3 eye;
    float focalPixels = 0;
    if (Camera* camera = DetailCamera()) {
        eye = camera->transform()->position();
        focalPixels = static_cast<float>(height) * 0.5f /
                      std::tan(camera->fieldOfView * Mathf::Deg2Rad * 0.5f);
    }
    // Objects whose shadow would cover only a few texels of the shadow map
    // (a creep's head, a bolt) cast none: a blot that small does not read as
    // a shadow, and each caster costs the shadow pass as much as a large one.
    const float shadowTexel =
        2 * RenderSettings::Current().shadowDistance / static_cast<float>(kShadowSize);
    const float smallestCaster = kSmallestCasterTexels * shadowTexel;
    const float tinyCaster = kTinyCasterTexels * shadowTexel;
    std::map<BatchKey, std::size_t> batchOf;
    std::map<const Mesh*, std::size_t> casterOf;
    for (MeshRenderer* renderer : FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->enabled()) {
            continue;
        }
        const Mesh* mesh = MeshLibrary::Get(renderer->mesh);
        if (mesh == nullptr || mesh->indices.empty()) {
            continue;
        }
        const Material& material = renderer->material();
        const Matrix4x4 model = renderer->transform()->localToWorldMatrix();
        const Mesh* low = MeshLibrary::GetLowDetail(renderer->mesh);
        const Mesh* tiny = MeshLibrary::GetTinyDetail(renderer->mesh);
        const MeshBounds& bounds = BoundsOf(*mesh);
        const float radius = TransformedRadius(model, bounds.extents);
        if (low != mesh && focalPixels > 0) {
            float distance = (model.MultiplyPoint(bounds.center) - eye).magnitude();
            float pixels = radius * focalPixels / std::max(distance, 1e-3f);
            if (pixels < kTinyDetailPixels) {
                mesh = tiny;
            } else if (pixels < kLowDetailPixels) {
                mesh = low;
            }
        }
        BatchKey key{mesh, static_cast<int>(material.shader), Texture(material.mainTexture),
                     renderer->castShadows, renderer->receiveShadows};
        Instance instance = MakeInstance(model, material);
        if (material.isTransparent()) {
            transparent.push_back({key, instance, renderer->transform()->position(), 0});
            continue;
        }
        auto [it, added] = batchOf.emplace(key, opaque.size());
        if (added) {
            opaque.push_back(Batch{key, {}, 0});
        }
        opaque[it->second].instances.push_back(instance);
        opaque[it->second].largest = std::max(opaque[it->second].largest, radius);
        if (renderer->castShadows && radius >= smallestCaster) {
            const Mesh* caster = radius < tinyCaster ? tiny : low;
            auto [at, newCaster] = casterOf.emplace(caster, casters.size());
            if (newCaster) {
                casters.push_back(ShadowBatch{caster, {}, 0});
            }
            casters[at->second].instances.push_back(instance);
        }
    }
    // One buffer for the frame: the batches, the shadow casters, then the
    // transparent items. Orphaned each frame, so GL need not wait for the
    // last frame's draws to finish reading it.
    // The largest first: their many pixels keep the CPU renderer's workers
    // busy while this thread still bins the many small objects' triangles.
    // Drawing them last, for the depth test to reject the ground under the
    // objects, saves less shading than it loses in that overlap.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const Batch& a, const Batch& b) { return a.largest > b.largest; });
    std::vector<Instance> all;
    for (Batch& batch : opaque) {
        batch.offset = all.size();
        all.insert(all.end(), batch.instances.begin(), batch.instances.end());
    }
    for (ShadowBatch& batch : casters) {
        batch.offset = all.size();
        all.insert(all.end(), batch.instances.begin(), batch.instances.end());
    }
    for (TransparentItem& item : transparent) {
        item.offset = all.size();
        all.push_back(item.instance);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)),
                 all.empty() ? nullptr : all.data(), GL_STREAM_DRAW);
}

void Renderer::Impl::ShadowPass() {
    const bool hadShadows = shadowsOn;
    shadowsOn = false;
    Light* light = Light::main();
    Camera* camera = Camera::main();
    if (camera == nullptr) {
        std::vector<Camera*> cameras = Camera::allCameras();
        camera = cameras.empty() ? nullptr : cameras.back();
    }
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
    const float half = RenderSettings::Current().shadowDistance;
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
        CastersStill(2 * half / static_cast<float>(kShadowSize))) {
        shadowsOn = true;
        return;
    }
    shadowAge = 0;
    drawnCasters = casters;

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
    for (const ShadowBatch& batch : casters) {
        // A closed mesh's faces turned towards the light hide its others, so
        // they alone give the same depths at half the triangles; an open one
        // (a quad, a disc) casts from both sides.
        if (batch.mesh->closed) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        const GpuMesh& gpu = Upload(*batch.mesh);
        BindInstances(gpu, batch.offset);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        ++stats.drawCalls;
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsOn = true;
}

bool Renderer::Impl::CastersStill(float texel) {
    if (drawnCasters.size() != casters.size()) {
        return false;
    }
    for (std::size_t b = 0; b < casters.size(); ++b) {
        const ShadowBatch& now = casters[b];
        const ShadowBatch& then = drawnCasters[b];
        if (now.mesh != then.mesh || now.instances.size() != then.instances.size()) {
            return false;
        }
        // A point of the mesh moves by at most the change of the matrix's
        // translation plus that of its other columns times the point's reach.
        const MeshBounds& bounds = BoundsOf(*now.mesh);
        const float reach = bounds.center.magnitude() + bounds.extents.magnitude();
        for (std::size_t i = 0; i < now.instances.size(); ++i) {
            const float* a = now.instances[i].model;
            const float* c = then.instances[i].model;
            float turn = 0;
            for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
                turn += (a[k] - c[k]) * (a[k] - c[k]);
            }
            const float dx = a[12] - c[12], dy = a[13] - c[13], dz = a[14] - c[14];
            if (std::sqrt(dx * dx + dy * dy + dz * dz) + std::sqrt(turn) * reach > texel) {
                return false;
            }
        }
    }
    return true;
}

void Renderer::Impl::SetSceneUniforms(Program& p, const Vector3& cameraPosition) {
    const RenderSettings& settings = RenderSettings::Current();
    glUniform3f(p["uCameraPosition"], cameraPosition.x, cameraPosition.y, cameraPosition.z);
    glUniform4f(p["uFog"], settings.fogStart, settings.fogEnd, settings.fog ? 1.0f : 0.0f, 0);
    glUniform3f(p["uFogColor"], settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    glUniform1i(p["uTexture"], 0);
}

void Renderer::Impl::DrawCamera(Camera& camera) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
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

    glUseProgram(mesh.id);
    glUniformMatrix4fv(mesh["uViewProjection"], 1, GL_FALSE, viewProjection.values);
    glUniformMatrix4fv(mesh["uLightViewProjection"], 1, GL_FALSE, lightViewProjection.values);
    SetSceneUniforms(mesh, eye);
    glUniform1i(mesh["uShadowMap"], 1);
    glUniform1i(mesh["uShadowsOn"], shadowsOn ? 1 : 0);
    Light* light = Light::main();
    Vector3 lightDirection = light != nullptr ? light->transform()->forward() : Vector3::down();
    Color lightColor = light != nullptr ? light->color * light->intensity : Color::black();
    glUniform3f(mesh["uLightDirection"], lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(mesh["uLightColor"], lightColor.r, lightColor.g, lightColor.b);
    glUniform1f(mesh["uShadowStrength"], light != nullptr ? light->shadowStrength : 0);
    const Color& ambient = RenderSettings::Current().ambientLight;
    glUniform3f(mesh["uAmbient"], ambient.r, ambient.g, ambient.b);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);

    auto draw = [&](const BatchKey& key, std::size_t offset, std::size_t count) {
        const GpuMesh& gpu = Upload(*key.mesh);
        auto shader = static_cast<ShaderKind>(key.shader);
        glUniform1i(mesh["uLit"],
                    shader == ShaderKind::Lit || shader == ShaderKind::Transparent ? 1 : 0);
        glUniform1i(mesh["uReceiveShadows"], key.receiveShadows ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, key.texture);
        BindInstances(gpu, offset);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(count);
        stats.triangles += gpu.triangles * static_cast<int>(count);
    };
    for (const Batch& batch : opaque) {
        draw(batch.key, batch.offset, batch.instances.size());
        // A CPU renderer transforms and bins triangles on this thread and
        // rasterises them on its workers only once the commands are flushed:
        // flushing after each batch lets the workers fill in one batch while
        // this thread bins the next, instead of idling until the frame ends.
        glFlush();
    }

    // Transparent meshes, farthest first, without writing depth.
    std::vector<const TransparentItem*> sorted;
    for (const TransparentItem& item : transparent) {
        sorted.push_back(&item);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto* a, const auto* b) {
        return (a->position - eye).sqrMagnitude() > (b->position - eye).sqrMagnitude();
    });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const TransparentItem* item : sorted) {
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
    const Vector3 eye = camera.transform()->position();
    const Quaternion cameraRotation = camera.transform()->rotation();
    const Vector3 right = cameraRotation * Vector3::right();
    const Vector3 up = cameraRotation * Vector3::up();
    std::vector<RibbonItem> items;
    auto begin = [&](const Material& material, const Vector3& where) -> RibbonItem& {
        RibbonItem& item = items.emplace_back();
        item.texture = Texture(material.mainTexture);
        item.additive =
            material.shader != ShaderKind::Transparent && material.shader != ShaderKind::Lit;
        item.distance = (where - eye).sqrMagnitude();
        return item;
    };
    for (LineRenderer* line : FindObjectsOfType<LineRenderer>()) {
        if (!line->enabled() || line->positionCount() < 2) {
            continue;
        }
        std::vector<Vector3> points = line->WorldPositions();
        std::vector<float> widths;
        std::vector<Color> colors;
        for (std::size_t i = 0; i < points.size(); ++i) {
            float t = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            widths.push_back(Mathf::Lerp(line->startWidth, line->endWidth, t));
            colors.push_back(Color::Lerp(line->startColor, line->endColor, t));
        }
        RibbonItem& item = begin(line->material(), (points.front() + points.back()) * 0.5f);
        BuildStrip(points, widths, colors, eye, line->material(), item.vertices);
    }
    for (TrailRenderer* trail : FindObjectsOfType<TrailRenderer>()) {
        if (!trail->enabled() || trail->points().size() < 2) {
            continue;
        }
        std::vector<Vector3> points;
        std::vector<float> widths;
        std::vector<Color> colors;
        for (const TrailRenderer::Point& p : trail->points()) {
            float age = trail->AgeFraction(p);
            points.push_back(p.position);
            widths.push_back(Mathf::Lerp(trail->startWidth, trail->endWidth, age));
            colors.push_back(Color::Lerp(trail->startColor, trail->endColor, age));
        }
        RibbonItem& item = begin(trail->material(), points.back());
        BuildStrip(points, widths, colors, eye, trail->material(), item.vertices);
    }
    for (ParticleSystem* system : FindObjectsOfType<ParticleSystem>()) {
        if (!system->enabled() || system->particleCount() == 0) {
            continue;
        }
        const Material& material = system->material();
        RibbonItem& item = begin(material, system->transform()->position());
        for (const ParticleSystem::Particle& p : system->particles()) {
            float t = p.age / p.lifetime;
            float size = p.size * Mathf::Lerp(1, system->endSizeFactor, t) * 0.5f;
            Color color = Color::Lerp(p.color, p.color * system->endColorFactor, t);
            float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
            Vector3 r = (right * cs + up * sn) * size;
            Vector3 u = (up * cs - right * sn) * size;
            RibbonVertex corners[4] = {
                MakeRibbonVertex(p.position - r - u, 0, 0, color, material),
                MakeRibbonVertex(p.position + r - u, 1, 0, color, material),
                MakeRibbonVertex(p.position + r + u, 1, 1, color, material),
                MakeRibbonVertex(p.position - r + u, 0, 1, color, material),
            };
            item.vertices.insert(item.vertices.end(), {corners[0], corners[1], corners[2],
                                                       corners[0], corners[2], corners[3]});
        }
    }
    if (items.empty()) {
        return;
    }
    std::stable_sort(items.begin(), items.end(), [](const RibbonItem& a, const RibbonItem& b) {
        return a.distance > b.distance;
    });
    std::vector<RibbonVertex> all;
    struct Run {
        GLuint texture;
        bool additive;
        std::size_t first, count;
    };
    std::vector<Run> runs;
    for (const RibbonItem& item : items) {
        if (item.vertices.empty()) {
            continue;
        }
        if (runs.empty() || runs.back().texture != item.texture ||
            runs.back().additive != item.additive) {
            runs.push_back({item.texture, item.additive, all.size(), 0});
        }
        all.insert(all.end(), item.vertices.begin(), item.vertices.end());
        runs.back().count += item.vertices.size();
    }
    glUseProgram(ribbon.id);
    glUniformMatrix4fv(ribbon["uViewProjection"], 1, GL_FALSE, viewProjection.values);
    SetSceneUniforms(ribbon, eye);
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(RibbonVertex)),
                 all.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    for (const Run& run : runs) {
        glBlendFuncSeparate(GL_SRC_ALPHA, run.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO,
                            GL_ONE);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
    }
    glEnable(GL_CULL_FACE);
}

void Renderer::Impl::Resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture.fbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void Renderer::Impl::Blur(const BlurEffect& effect) {
    const float size = std::clamp(effect.blurSize, 0.0f, 2.0f);
    if (size <= 0) {
        return;
    }
    Resolve();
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
        const std::size_t expected = static_cast<std::size_t>(texture->width) *
                                     static_cast<std::size_t>(texture->height) * 4;
        if (texture->width <= 0 || texture->height <= 0 || texture->rgba.size() != expected) {
            continue;  // nothing sane to upload; commands using it draw white
        }
        UiTextureSlot& slot = uiTextures[texture->id];
        if (slot.texture != 0 && slot.version == texture->version) {
            continue;
        }
        if (slot.texture != 0) {
            glDeleteTextures(1, &slot.texture);
        }
        slot.texture =
            MakeTexture(texture->width, texture->height, texture->rgba.data(), false, false);
        slot.version = texture->version;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, picture.fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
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
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(command.firstIndex) * 4));
        ++stats.drawCalls;
        ++stats.overlayCommands;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// ---- the public face ----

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
    std::vector<Camera*> cameras = Camera::allCameras();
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
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->picture.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, impl_->width, impl_->height, 0, 0, windowWidth, windowHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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

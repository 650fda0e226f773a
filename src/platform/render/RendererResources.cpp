/*
 * Creates, caches and frees the GL objects that the passes draw with. Init builds the programs,
 * vertex layouts, shadow map and white texture once; EnsureTargets rebuilds the framebuffers when
 * the size changes; Texture and Upload fill their caches on first use. Attribute locations and
 * offsets set here must match both the shaders and the vertex structs. Everything, the destructor
 * included, needs the GL context to be current.
 */
#include <algorithm>
#include <string>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/mesh/Mesh.h"
#include "platform/render/BuiltinTextures.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/ShaderSources.h"

namespace engine {

namespace {

// Mesa's renderers that run on the processor name themselves so.
bool IsCpuRenderer() {
    // GL returns null here when it can't answer, for instance without a current context; that
    // counts as not being a CPU renderer.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (name == nullptr) {
        return false;
    }
    const std::string renderer = name;
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast"}) {
        // Searched for rather than compared, since the driver's string may hold more than the bare
        // name.
        if (renderer.find(cpu) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Stops at the first failure. Programs linked by then already sit in their members, where the
// destructor finds them; names still at zero are ignored by the glDelete calls.
Result<void> Renderer::Impl::Init() {
    // The version is ten times the major number plus the minor, so 3.3 reads as 33. An ES context
    // at 30 enters this branch and passes, one at 20 fails, and a desktop context at 32 fails in
    // the branch below.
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
    // Each variant compiles the same two sources under different defines, and its number is its
    // index in meshPrograms.
    for (int variant = 0; variant < shaders::kMeshVariants; ++variant) {
        auto linked = gl::LinkProgram(shaders::kMeshVertex, shaders::kMeshFragment, "mesh",
                                      shaders::MeshShaderDefines(variant));
        if (!linked.ok()) {
            return linked.error();
        }
        meshPrograms[variant].id = linked.value();
    }
    struct Source {
        gl::Program* program;
        const char* vertex;
        const char* fragment;
        const char* name;
    };
    const Source sources[] = {
        {&shadow, shaders::kShadowVertex, shaders::kShadowFragment, "shadow"},
        {&ribbon, shaders::kRibbonVertex, shaders::kRibbonFragment, "ribbon"},
        {&blur, shaders::kScreenVertex, shaders::kBlurFragment, "blur"},
        {&copy, shaders::kScreenVertex, shaders::kCopyFragment, "copy"},
        {&overlay, shaders::kOverlayVertex, shaders::kOverlayFragment, "overlay"},
    };
    for (const Source& s : sources) {
        auto linked = gl::LinkProgram(s.vertex, s.fragment, s.name);
        if (!linked.ok()) {
            return linked.error();
        }
        s.program->id = linked.value();
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Only a wish: SampleCount fits it to maxSamples when the targets are made. A CPU renderer
    // would pay for every extra sample in processor time, so it starts at one.
    samples = IsCpuRenderer() ? 1 : 4;
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &ribbonVao);
    glGenBuffers(1, &ribbonBuffer);
    // A vertex array records the buffer bound at each glVertexAttribPointer call, so the buffer
    // must be bound first. A later pass then needs only the vertex array to get the layout. The
    // three attributes take 3, 2 and 4 floats, at bytes 0, 12 and 20.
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
    // The index buffer binding is part of the vertex array's state, unlike the GL_ARRAY_BUFFER
    // one, so it is made while overlayVao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UiVertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    // Colour is four bytes at offset 16, normalized so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ui::UiVertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    // Unbound so that a later index buffer binding can't change the overlay's vertex array.
    glBindVertexArray(0);

    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns the result of testing a reference depth against
    // the map, 1 where it is less or equal. Linear filtering then may blend neighbouring results,
    // which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // The framebuffer has depth only, so drawing and reading of colour are switched off; desktop
    // GL may otherwise call it incomplete.
    glDrawBuffers(0, nullptr);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    white = gl::MakeTexture(1, 1, whitePixel, true, false);
    // The lookup keeps a pointer to this Impl, so the object must stay at its address for as long
    // as the lookup is used.
    textureLookup = [this](const std::string& name) { return Texture(name); };
    return Result<void>::Success();
}

Renderer::Impl::~Impl() {
    for (auto& [cpuMesh, gpu] : meshes) {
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
    for (gl::Program& p : meshPrograms) {
        glDeleteProgram(p.id);
    }
    for (gl::Program* p : {&shadow, &ribbon, &blur, &copy, &overlay}) {
        glDeleteProgram(p->id);
    }
}

// Ends by zeroing the names, so freeing a target twice, or one that was never made, does nothing.
// The kind of colour object is told by the target's address, so pass the member itself and not a
// copy.
void Renderer::Impl::FreeTarget(RenderTarget& t) {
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
    t = RenderTarget{};
}

int Renderer::Impl::SampleCount() const {
    // Asking for 4 where GL offers 2 gives 2. The inner max keeps the upper bound from falling
    // below 1, which std::clamp requires.
    return std::clamp(samples, 1, std::max(maxSamples, 1));
}

void Renderer::Impl::EnsureTargets(int w, int h) {
    // Only size is compared, so a changed sample count takes effect here once the size changes or
    // the scene target has been freed.
    if (w == width && h == height && scene.fbo != 0) {
        return;
    }
    FreeTarget(scene);
    FreeTarget(picture);
    FreeTarget(blurSpare);
    width = w;
    height = h;
    const int count = SampleCount();
    glGenFramebuffers(1, &scene.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glGenRenderbuffers(1, &scene.color);
    glBindRenderbuffer(GL_RENDERBUFFER, scene.color);
    // A count of 1 is passed as 0, which asks for plain storage; GL may round any non-zero request
    // up to more samples. Colour and depth must get the same count, or the framebuffer is
    // incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count > 1 ? count : 0, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene.color);
    glGenRenderbuffers(1, &scene.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scene.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count > 1 ? count : 0, GL_DEPTH_COMPONENT24,
                                     w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene.depth);
    // These two get colour only, without depth. Being textures, unlike the scene's colour, they
    // can be sampled by a later pass.
    for (RenderTarget* t : {&picture, &blurSpare}) {
        glGenFramebuffers(1, &t->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        t->color = gl::MakeTexture(w, h, nullptr, false, false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns a texture in every case: the cached one, a newly loaded one, or white. A name that fails
// to load isn't cached, so the next call tries the file again, while warnedTextures keeps the
// warning to one for each name.
GLuint Renderer::Impl::Texture(const std::string& name) {
    if (name.empty() || name == "builtin/white") {
        return white;
    }
    if (auto it = textures.find(name); it != textures.end()) {
        return it->second;
    }
    Image image;
    if (IsBuiltinTexture(name)) {
        image = BuiltinTexture(name);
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
    GLuint texture = gl::MakeTexture(image.width, image.height, image.rgba.data(), true, true);
    textures.emplace(name, texture);
    return texture;
}

// Meshes are recognised by address and use, not by content, so the same mesh can be held once for
// each use. The returned reference survives later uploads, because std::map doesn't move its
// entries when it grows.
const GpuMesh& Renderer::Impl::Upload(const Mesh& source, VertexUse use) {
    if (auto it = meshes.find({&source, use}); it != meshes.end()) {
        return it->second;
    }
    // The offsets below count on twelve tightly packed floats: 3, 3, 2 and 4 of them, starting at
    // bytes 0, 12, 24 and 32. The last group goes to location 9, since 3 to 8 belong to the
    // instances.
    static_assert(sizeof(MeshVertex) == 12 * sizeof(float));
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    ShareVertices(source, use, vertices, indices);
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gpu.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(8 * sizeof(float)));
    // Divisor 1 makes these advance once for each instance instead of each vertex. They have no
    // pointers yet: BindInstances must set them before the mesh is drawn.
    for (GLuint location = 3; location <= 8; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    gpu.triangles = static_cast<int>(source.triangleCount());
    return meshes.emplace(std::make_pair(&source, use), gpu).first->second;
}

// Points the mesh's instance attributes at the batch that begins at `offset`, counted in
// instances. Moving the pointers lets each batch start anywhere in the shared buffer without a
// base-instance draw call, which GL 3.3 lacks. The vertex array stays bound for the draw that
// follows.
void Renderer::Impl::BindInstances(const GpuMesh& gpu, std::size_t offset) {
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = offset * sizeof(MeshInstance);
    for (GLuint i = 0; i < 6; ++i) {
        // Six groups of four floats fill locations 3 to 8; with i = 2, location 5 reads from 32
        // bytes into the instance.
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    }
}

}  // namespace engine

#pragma once

// The renderer's GLSL, written once in the subset shared by OpenGL 3.3 core
// and OpenGL ES 3.0; ShaderPrelude() gives the version line for the build's
// GL flavour (RAMPART_GLES selects the ES twin).

namespace engine::shaders {

const char* Prelude();

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The mesh shaders' variants: textured or not, times unlit, lit, or lit with
// shadows.
constexpr int kMeshVariants = 6;
int MeshVariant(bool textured, bool lit, bool shadows);
// The defines that make the variant, to put before the shader bodies.
const char* MeshShaderDefines(int variant);
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kRibbonVertex;
extern const char* const kRibbonFragment;
extern const char* const kScreenVertex;  // a full-screen triangle from gl_VertexID
extern const char* const kBlurFragment;
extern const char* const kCopyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::shaders

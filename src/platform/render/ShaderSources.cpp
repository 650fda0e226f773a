/*
 * Holds the GLSL of the renderer's passes and the numbering of the mesh variants. A shader is
 * joined from Prelude(), for meshes the text of MeshShaderDefines(), and then a body: GLSL wants
 * the version line first, and the defines must stand before the #ifdef lines that read them. Both
 * stages of a mesh program need the same variant, or their inputs and outputs do not match.
 * Attribute locations are fixed in the vertex shaders, so the vertex layouts fed to them have to
 * agree.
 */
#include "platform/render/ShaderSources.h"

namespace engine::shaders {

// ES gives fragment shaders no default precision for float, and no stage one for sampler2DShadow,
// so a shader using them would not compile without these lines. Desktop GLSL needs neither.
const char* Prelude() {
#ifdef RAMPART_GLES
    return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

// Instances carry their model matrix, colour and texture scale/offset, so one
// draw covers every renderer sharing a mesh, shading and texture.
//
// The mesh shaders come in variants chosen by the defines TEXTURED, LIT and
// SHADOWS (see MeshShaderDefines), not by uniforms: a CPU renderer runs both
// sides of a branch on a uniform for every pixel, so an untextured object
// would pay for a texture read and one in the shade for the shadow lookup.
// What a variant leaves out it does not pass between the stages either,
// sparing the per-triangle setup of that input.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvScaleOffset;
layout(location = 9) in vec4 aVertexColor;  // baked model colours; white otherwise
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPosition;
uniform vec4 uFog;  // start, end, on, unused
// Few outputs, and the colour flat: a CPU renderer sets up an interpolation
// plane per output for every triangle, and the fog factor per vertex is as
// good as per pixel over triangles as small as these. Flat, a triangle takes
// its last corner's vertex colour: models bake one colour per material, so
// their faces are single-coloured anyway.
#ifdef LIT
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
flat out vec4 vColor;
#ifdef SHADOWS
out vec3 vLightSpace;  // the light's projection is orthographic: no divide
#endif
out float vFog;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
#ifdef LIT
    // The inverse transpose of rotation times scale is rotation over scale:
    // dividing by the squared axis lengths keeps normals right under uneven scale.
    mat3 m = mat3(model);
    vec3 axisLengths = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(axisLengths, vec3(1e-8)));
#endif
#ifdef TEXTURED
    vUv = aUv * aUvScaleOffset.xy + aUvScaleOffset.zw;
#endif
    vColor = aColor * aVertexColor;
#ifdef SHADOWS
    vLightSpace = (uLightViewProjection * world).xyz;
#endif
    vFog = 0.0;
    if (uFog.z > 0.5) {
        float distance = length(world.xyz - uCameraPosition);
        vFog = clamp((distance - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    }
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
#ifdef LIT
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUv;
#endif
flat in vec4 vColor;
#ifdef SHADOWS
in vec3 vLightSpace;
#endif
in float vFog;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform float uShadowStrength;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
out vec4 fragColor;

#ifdef SHADOWS
float Shadow(vec3 normal) {
    vec3 p = vLightSpace * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    float slope = 1.0 - abs(dot(normal, uLightDirection));
    float bias = 0.0015 + 0.003 * slope;
    // One hardware-filtered tap compares four texels and blends them: soft
    // enough edges at a quarter of the cost of four taps, which the whole
    // battlefield pays on a CPU renderer.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
#endif

void main() {
#ifdef TEXTURED
    vec4 albedo = texture(uTexture, vUv) * vColor;
#else
    vec4 albedo = vColor;
#endif
    vec3 color = albedo.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float shadow = 1.0;
#ifdef SHADOWS
    if (diffuse > 0.0) {
        shadow = mix(1.0, Shadow(n), uShadowStrength);
    }
#endif
    // A touch more ambient from above than from below reads as sky light.
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    color = albedo.rgb * (ambient + uLightColor * diffuse * shadow);
#endif
    fragColor = vec4(mix(color, uFogColor, vFog), albedo.a);
}
)";

// The table order is the numbering MeshVariant() returns, so the two must change together, and
// `variant` must lie in 0 to kMeshVariants - 1. SHADOWS comes only along with LIT, because the
// lookup sits in the lit part and needs its normal.
const char* MeshShaderDefines(int variant) {
    static const char* const defines[kMeshVariants] = {
        "",
        "#define TEXTURED\n",
        "#define LIT\n",
        "#define TEXTURED\n#define LIT\n",
        "#define LIT\n#define SHADOWS\n",
        "#define TEXTURED\n#define LIT\n#define SHADOWS\n",
    };
    return defines[variant];
}

// Texture adds 1 to an even base of 0 for unlit, 2 for lit and 4 for lit with shadows. Textured,
// lit and shadowed gives 1 + 4 = 5; textured and unlit gives 1 whatever `shadows` says.
int MeshVariant(bool textured, bool lit, bool shadows) {
    return (textured ? 1 : 0) + (lit ? (shadows ? 4 : 2) : 0);
}

// Reads the position and model matrix at the same locations as the mesh vertex shader, so the same
// buffers can feed both. uLightViewProjection must equal the one given to the mesh pass, or the
// depths compared there belong to different projections.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The colour is a constant nobody depends on for shadowing: a sampler2DShadow lookup compares
// against the depth written by rasterisation.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Lines, trails and particles arrive already facing the camera, in world space.
const char* const kRibbonVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog is worked out per pixel, so a long ribbon with few points still fades evenly along its
// length. With fog from 50 to 150, a pixel at distance 100 keeps half its alpha and one past 150
// keeps none. Only alpha changes, so the blend has to weigh the colour by source alpha for the
// fade to show. The floor of 1e-3 avoids a division by zero when start and end are equal.
const char* const kRibbonFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec4 uFog;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (uFog.z > 0.5) {
        // Fog fades glows out rather than tinting them.
        float distance = length(vWorld - uCameraPosition);
        c.a *= 1.0 - clamp((distance - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    }
    fragColor = c;
}
)";

// Needs a draw of three vertices and no attributes. Ids 0, 1 and 2 give corners (0,0), (2,0) and
// (0,2), hence positions (-1,-1), (3,-1) and (-1,3): one triangle that covers the screen, with vUv
// running 0 to 1 over the visible part.
const char* const kScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One direction of a separable Gaussian blur of nine taps.
const char* const kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uImage;
uniform vec2 uStep;  // texture units between taps
out vec4 fragColor;
void main() {
    const float w0 = 0.2270270270;
    const float w1 = 0.1945945946;
    const float w2 = 0.1216216216;
    const float w3 = 0.0540540541;
    const float w4 = 0.0162162162;
    vec4 c = texture(uImage, vUv) * w0;
    c += (texture(uImage, vUv + uStep) + texture(uImage, vUv - uStep)) * w1;
    c += (texture(uImage, vUv + 2.0 * uStep) + texture(uImage, vUv - 2.0 * uStep)) * w2;
    c += (texture(uImage, vUv + 3.0 * uStep) + texture(uImage, vUv - 3.0 * uStep)) * w3;
    c += (texture(uImage, vUv + 4.0 * uStep) + texture(uImage, vUv - 4.0 * uStep)) * w4;
    fragColor = c;
}
)";

const char* const kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() { fragColor = texture(uImage, vUv); }
)";

// Positions are in the units of uScreenSize with the origin at the lower left, as y is not
// flipped: on an 800 by 600 screen (400, 150) becomes (0, -0.5).
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// There is no untextured path, so a plain coloured shape needs a white texel bound to keep its
// colour.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace engine::shaders

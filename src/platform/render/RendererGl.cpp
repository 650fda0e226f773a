/*
 * Wraps the two-step build of a GL program, the caching of its uniform locations and the creation
 * of a 2D texture. LinkProgram compiles a vertex and a fragment stage, then links them; a failure
 * at either step comes back as a Result carrying the driver's log, with the GL objects made so far
 * deleted.
 */
#include "platform/render/RendererGl.h"

#include "platform/render/ShaderSources.h"

namespace engine::gl {

namespace {

// GL joins the three strings in order, so a define can switch code in the body but comes after the
// prelude. The null length array means each string must end in a zero.
Result<GLuint> CompileShader(GLenum kind, const char* body, const char* what, const char* defines) {
    GLuint shader = glCreateShader(kind);
    const char* parts[3] = {shaders::Prelude(), defines, body};
    glShaderSource(shader, 3, parts, nullptr);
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

}  // namespace

Result<GLuint> LinkProgram(const char* vertex, const char* fragment, const char* what,
                           const char* defines) {
    auto vs = CompileShader(GL_VERTEX_SHADER, vertex, what, defines);
    if (!vs.ok()) {
        return vs.error();
    }
    auto fs = CompileShader(GL_FRAGMENT_SHADER, fragment, what, defines);
    if (!fs.ok()) {
        glDeleteShader(vs.value());
        return fs.error();
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs.value());
    glAttachShader(program, fs.value());
    glLinkProgram(program);
    // Deleting an attached shader only marks it: GL frees it together with the program, so the
    // caller has just one object to own.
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

// A name the program doesn't use gives -1, which is cached like any other location; GL ignores a
// glUniform call on -1.
GLint Program::operator[](const char* name) {
    auto it = locations_.find(std::string_view(name));
    if (it == locations_.end()) {
        it = locations_.emplace(name, glGetUniformLocation(id, name)).first;
    }
    return it->second;
}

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
        // Filtered within the nearest mip level, not between two: blending
        // two levels reads twice the texels for every pixel of a textured
        // ground, about a tenth of a CPU renderer's frame, for a difference
        // seen only as softer steps where the level changes.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        // The default minifying filter expects mip levels; without them the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return texture;
}

}  // namespace engine::gl

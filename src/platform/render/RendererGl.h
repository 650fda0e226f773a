#pragma once

// The few GL helpers the renderer's passes share: building shader programs,
// looking up their uniforms, making textures. Renderer files only: nothing
// else in the engine touches GL.

#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Result.h"

namespace engine::gl {

// Compiles both stages (after the shader prelude and the defines) and links
// them; `what` names the program in the error.
Result<GLuint> LinkProgram(const char* vertex, const char* fragment, const char* what,
                           const char* defines = "");

// A linked program whose uniform locations are looked up by name once.
class Program {
  public:
    GLuint id = 0;
    GLint operator[](const char* name);

  private:
    // Looked up by the name as it stands: making a string of a long name
    // would allocate at every call.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>()(name);
        }
    };
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

// An RGBA8 texture with linear filtering; `rgba` may be null for a render
// target. Returns it bound to GL_TEXTURE_2D.
GLuint MakeTexture(int width, int height, const std::uint8_t* rgba, bool repeat, bool mipmaps);

}  // namespace engine::gl

#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace engine {

struct JsonOptions {
    // Hand-written files where a second value for a key is a mistake (the
    // parser would otherwise keep the last one without a word).
    bool rejectDuplicateKeys = false;
    // Arrays and objects nested deeper than this are refused. The library's
    // own printing and copying recurse once per level; no authored file comes
    // near the bound (a scene's deepest object nesting is far shallower).
    int maxDepth = 1000;
};

// Reads the game's authored JSON (comments allowed). Every failure is an
// error naming the file: one that cannot be read (see TextFile), text that is
// not JSON (with line and column), a number outside the range of a double,
// too deep a nesting, and a refused duplicate key. Nothing throws. Include
// <nlohmann/json.hpp> where the result is used.
class JsonFile {
  public:
    static Result<nlohmann::json> Read(const std::string& path, const JsonOptions& options = {});
    // The same for a text already in memory; `file` names it in messages. When
    // `where` is given, it receives the JSON pointer ("/actions/3") of the
    // object holding a refused duplicate key, and stays empty otherwise.
    static Result<nlohmann::json> Parse(std::string_view text, const std::string& file,
                                        const JsonOptions& options = {},
                                        std::string* where = nullptr);
    // Keeping the members in the order of the text.
    static Result<nlohmann::ordered_json> ParseOrdered(std::string_view text,
                                                       const std::string& file,
                                                       const JsonOptions& options = {});
};

}  // namespace engine

#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/Result.h"

namespace engine {

// Reads an authored JSON file of the stores (comments allowed). A file that
// cannot be read or is not valid JSON is an error naming the file and, for bad
// JSON, the line. Include <nlohmann/json.hpp> where the result is used.
class JsonFile {
  public:
    static Result<nlohmann::json> Read(const std::string& path);
};

}  // namespace engine

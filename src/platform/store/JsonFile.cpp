/*
 * Reads a whole file into memory and parses it, turning an open failure or a syntax error into a
 * failed result that carries the path.
 */
#include "platform/store/JsonFile.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

Result<nlohmann::json> JsonFile::Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Result<nlohmann::json>::Fail("cannot be read", path);
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    const std::string text = buffer.str();
    try {
        return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true,
                                     /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& error) {
        // The error's byte offset is one past the offending character.
        const std::size_t end = std::min<std::size_t>(error.byte, text.size());
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(end), '\n');
        return Result<nlohmann::json>::Fail(
            "not valid JSON at line " + std::to_string(line) + ": " + error.what(), path);
    }
}

}  // namespace engine

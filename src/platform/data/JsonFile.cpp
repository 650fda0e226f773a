#include "platform/data/JsonFile.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/core/TextFile.h"

namespace engine {

namespace {

// The line and column (both from 1) of a byte offset.
std::string Place(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message without its tag and its own (byte-counted) place.
std::string Detail(const char* what) {
    std::string message = what;
    if (auto tag = message.find("] "); tag != std::string::npos && message[0] == '[') {
        message = message.substr(tag + 2);
    }
    if (message.rfind("parse error", 0) == 0) {
        if (auto colon = message.find(": "); colon != std::string::npos) {
            message = message.substr(colon + 2);
        }
    }
    return message;
}

// Builds the document through the library's own builder and checks on the
// way what the builder does not: nesting depth and duplicate keys. The
// parser itself keeps its stack on the heap, so depth costs it nothing.
template <class Json>
class CheckingSax {
  public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    CheckingSax(Json& result, const JsonOptions& options)
        : builder_(result, /*allow_exceptions=*/false), options_(options) {}

    bool null() { return Element() && builder_.null(); }
    bool boolean(bool value) { return Element() && builder_.boolean(value); }
    bool number_integer(number_integer_t value) {
        return Element() && builder_.number_integer(value);
    }
    bool number_unsigned(number_unsigned_t value) {
        return Element() && builder_.number_unsigned(value);
    }
    bool number_float(number_float_t value, const string_t& text) {
        return Element() && builder_.number_float(value, text);
    }
    bool string(string_t& value) { return Element() && builder_.string(value); }
    bool binary(binary_t& value) { return Element() && builder_.binary(value); }
    bool start_object(std::size_t size) {
        return Element() && Open(false) && builder_.start_object(size);
    }
    bool key(string_t& name) {
        Frame& frame = frames_.back();
        if (options_.rejectDuplicateKeys && !frame.keys.insert(name).second) {
            problem_ = "duplicate key \"" + name + "\"";
            frames_.pop_back();
            where_ = Pointer();
            return false;
        }
        frame.key = name;
        return builder_.key(name);
    }
    bool end_object() {
        frames_.pop_back();
        return builder_.end_object();
    }
    bool start_array(std::size_t size) {
        return Element() && Open(true) && builder_.start_array(size);
    }
    bool end_array() {
        frames_.pop_back();
        return builder_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) {
        // The position is just past the last character read; for a number
        // out of range the token is the number alone, and its start is what
        // an author looks for.
        const std::size_t back = error.id == 406 ? token.size() : 1;
        position_ = position > back ? position - back : 0;
        // Number overflow (406) is the one failure of valid JSON syntax.
        problem_ = error.id == 406 ? "a number out of range" : "not valid JSON";
        detail_ = Detail(error.what());
        return false;
    }

    bool failed() const { return !problem_.empty(); }
    // The message, placed in the text where the parser knows the place.
    std::string Message(std::string_view text, bool withPointer) const {
        if (position_ == std::string::npos) {
            return withPointer && !where_.empty() ? problem_ + " in " + where_ : problem_;
        }
        return problem_ + " at " + Place(text, position_) + ": " + detail_;
    }
    const std::string& where() const { return where_; }

  private:
    struct Frame {
        bool isArray = false;
        std::size_t count = 0;  // elements begun so far, for arrays
        std::string key;        // the member being read, for objects
        std::set<std::string> keys;
    };

    // A value begins: within an array it is the next element.
    bool Element() {
        if (!frames_.empty() && frames_.back().isArray) {
            ++frames_.back().count;
        }
        return true;
    }
    bool Open(bool isArray) {
        if (static_cast<int>(frames_.size()) >= options_.maxDepth) {
            problem_ = "nested deeper than " + std::to_string(options_.maxDepth) + " levels";
            return false;
        }
        frames_.push_back(Frame{isArray, 0, {}, {}});
        return true;
    }
    std::string Pointer() const {
        std::string pointer;
        for (const Frame& frame : frames_) {
            pointer += "/" + (frame.isArray ? std::to_string(frame.count - 1) : frame.key);
        }
        return pointer;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    const JsonOptions& options_;
    std::vector<Frame> frames_;
    std::string problem_;
    std::string detail_;
    std::string where_;
    std::size_t position_ = std::string::npos;
};

template <class Json>
Result<Json> ParseChecked(std::string_view text, const std::string& file,
                          const JsonOptions& options, std::string* where) {
    Json document;
    CheckingSax<Json> sax(document, options);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text, &sax, nlohmann::detail::input_format_t::json,
                                 /*strict=*/true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& error) {
        // Not expected with a builder that does not throw; kept so that no
        // library failure ever escapes a reader.
        return Result<Json>::Fail(std::string("not valid JSON: ") + Detail(error.what()), file);
    }
    if (where != nullptr) {
        *where = sax.where();
    }
    if (!parsed || sax.failed()) {
        return Result<Json>::Fail(
            sax.failed() ? sax.Message(text, where == nullptr) : "not valid JSON", file);
    }
    return document;
}

}  // namespace

Result<nlohmann::json> JsonFile::Read(const std::string& path, const JsonOptions& options) {
    auto text = TextFile::Read(path);
    if (!text.ok()) {
        return Result<nlohmann::json>(text.error());
    }
    return Parse(text.value(), path, options);
}

Result<nlohmann::json> JsonFile::Parse(std::string_view text, const std::string& file,
                                       const JsonOptions& options, std::string* where) {
    return ParseChecked<nlohmann::json>(text, file, options, where);
}

Result<nlohmann::ordered_json> JsonFile::ParseOrdered(std::string_view text,
                                                      const std::string& file,
                                                      const JsonOptions& options) {
    return ParseChecked<nlohmann::ordered_json>(text, file, options, nullptr);
}

}  // namespace engine

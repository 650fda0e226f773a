#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/TextFile.h"
#include "platform/data/JsonFile.h"

using engine::JsonFile;
using engine::JsonOptions;
using engine::TextFile;

namespace {

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Every failure of the shared reader is one line naming the file and, where
// the parser knows it, the line and column; nothing throws.
TEST(JsonFile, EveryFailureIsOneLineNamingFileAndPlace) {
    struct Case {
        std::string text;
        bool rejectDuplicates;
        const char* message;  // the whole message after "f.json: "
    };
    const Case cases[] = {
        {"", false,
         "not valid JSON at line 1, column 1: syntax error while parsing value - unexpected end "
         "of input; expected '[', '{', or a literal"},
        {"{\n  \"a\": [1,\n    2,}", false,
         "not valid JSON at line 3, column 7: syntax error while parsing value - unexpected '}'; "
         "expected '[', '{', or a literal"},
        {"// a comment\n{ \"a\": 1e400 }", false,
         "a number out of range at line 2, column 8: number overflow parsing '1e400'"},
        {"[-1e309]", false,
         "a number out of range at line 1, column 2: number overflow parsing "
         "'-1e309'"},
        {Repeat("[", 100000) + Repeat("]", 100000), false, "nested deeper than 1000 levels"},
        {Repeat("{\"a\":", 1001) + "1" + Repeat("}", 1001), false,
         "nested deeper than 1000 levels"},
        {"{ \"a\": 1, \"a\": 2 }", true, "duplicate key \"a\""},
        {"{ \"list\": [ {}, { \"in\": { \"b\": 1, \"b\": 1 } } ] }", true,
         "duplicate key \"b\" in /list/1/in"},
    };
    for (const Case& c : cases) {
        JsonOptions options;
        options.rejectDuplicateKeys = c.rejectDuplicates;
        auto parsed = JsonFile::Parse(c.text, "f.json", options);
        ASSERT_FALSE(parsed.ok()) << c.text.substr(0, 40);
        EXPECT_EQ(parsed.error().ToString(), std::string("f.json: ") + c.message);
    }
    // The bound itself is allowed, duplicates only when asked, and the
    // duplicate's place can be had apart from the message.
    EXPECT_TRUE(JsonFile::Parse(Repeat("[", 1000) + Repeat("]", 1000), "f.json").ok());
    auto last = JsonFile::Parse("{ \"a\": 1, \"a\": 2 }", "f.json");
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(last.value()["a"], 2);
    JsonOptions strict;
    strict.rejectDuplicateKeys = true;
    std::string where;
    auto refused =
        JsonFile::Parse("[ 0, { \"k\": [ { \"x\": 1, \"x\": 1 } ] } ]", "f.json", strict, &where);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(where, "/1/k/0");
    EXPECT_EQ(refused.error().message, "duplicate key \"x\"");
    // Equal keys in different objects are no duplicates.
    EXPECT_TRUE(
        JsonFile::Parse("[ { \"a\": 1 }, { \"a\": { \"a\": 1 } } ]", "f.json", strict).ok());
    auto ordered = JsonFile::ParseOrdered("{ \"z\": 1, \"a\": 2 }", "f.json");
    ASSERT_TRUE(ordered.ok());
    EXPECT_EQ(ordered->begin().key(), "z");
}

class TextFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("rampart-textfile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

// Folders, devices without end, pipes without a writer and files over the cap
// are refused (or read as empty) at once, naming the path.
TEST_F(TextFileTest, ReadsWholeFilesAndRefusesWhatIsNoFileOrTooLarge) {
    const std::string small = (folder_ / "small.txt").string();
    std::ofstream(small, std::ios::binary) << "12345678";
    const std::string pipe = (folder_ / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::size_t cap;
        bool ok;
        const char* text;  // the contents, or the message after "PATH: "
    };
    const Case cases[] = {
        {small, 8, true, "12345678"},
        {small, 7, false, "is larger than 7 bytes"},
        {folder_.string(), TextFile::kMaxBytes, false, "is a folder, not a file"},
        {(folder_ / "none").string(), TextFile::kMaxBytes, false,
         "cannot open the file (no such file)"},
        {"/dev/zero", TextFile::kMaxBytes, false, "is larger than 64 MiB"},
        {"/dev/zero", 100000, false, "is larger than 100000 bytes"},
        {pipe, TextFile::kMaxBytes, true, ""},
    };
    for (const Case& c : cases) {
        auto read = TextFile::Read(c.path, c.cap);
        ASSERT_EQ(read.ok(), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(read.value(), c.text);
        } else {
            EXPECT_EQ(read.error().ToString(), c.path + ": " + c.text);
        }
    }
}

}  // namespace

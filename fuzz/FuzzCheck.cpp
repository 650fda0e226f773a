/*
 * Gives the fuzz checks a temporary file for their input and a shared test of failure messages. A
 * check asks InputFile for its path, fills the file with WriteInput before each read and hands a
 * reader's error to CheckFailureLine; an exit handler deletes the files.
 */
#include "FuzzCheck.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fuzz {

std::string InputFile(const char* target) {
    const std::string file =
        (std::filesystem::temp_directory_path() /
         ("rampart-fuzz-" + std::to_string(::getpid()) + "-" + target + ".json"))
            .string();
    RemoveAtExit(file);
    return file;
}

void RemoveAtExit(const std::string& path) {
    static std::vector<std::string> paths;
    // The vector is built before the handler is registered, so at exit the handler runs before the
    // vector is destroyed.
    if (paths.empty()) {
        std::atexit([] {
            for (const std::string& p : paths) {
                std::error_code ignored;
                std::filesystem::remove_all(p, ignored);
            }
        });
    }
    paths.push_back(path);
}

void WriteInput(const std::string& file, std::string_view input) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
}

std::string CheckFailureLine(const std::string& line, const std::string& file, const char* reader) {
    if (line.rfind(file + ": ", 0) != 0) {
        return std::string(reader) + ": the failure does not start with the file: " + line;
    }
    if (line.find('\n') != std::string::npos) {
        return std::string(reader) + ": the failure is not one line: " + line;
    }
    return {};
}

}  // namespace fuzz

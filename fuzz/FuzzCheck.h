#pragma once

// Each fuzz target reads one input the way the game's reader does and checks
// what the reader promises besides not crashing. A check answers "" or the
// promise the input broke. The same checks replay the kept regression inputs
// in the unit tests (tests/fuzz), so a crash found once stays fixed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// A scenario text through the scenario reader.
std::string CheckScenario(std::string_view input);
// A file as a scene, as a template and as the scene index (built, not woken).
std::string CheckSceneFile(std::string_view input);
// A file as each data file: the level list, the item catalogue, the simulator
// settings, and as text for the simulator's test table.
std::string CheckDataFiles(std::string_view input);
// A file as a glTF model (binary or text), read as the mesh library and the
// scene loader read it.
std::string CheckModelFile(std::string_view input);

// The file an input is written to before a reader that takes a path reads it,
// one per process.
std::string InputFile(const char* target);
void WriteInput(const std::string& file, std::string_view input);
// Removes a file or folder when the process ends.
void RemoveAtExit(const std::string& path);
// "" when the failure message is one line that starts with the file.
std::string CheckFailureLine(const std::string& line, const std::string& file, const char* reader);

}  // namespace fuzz

// The libFuzzer entry point of a target built with RAMPART_FUZZ_MAIN: a broken
// promise aborts with the promise, which libFuzzer reports as a crash.
#ifdef RAMPART_FUZZ_MAIN
#include <cstdio>
#include <cstdlib>
#define RAMPART_FUZZ_TARGET(check)                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        const std::string broken =                                                      \
            check(std::string_view(reinterpret_cast<const char*>(data), size));         \
        if (!broken.empty()) {                                                          \
            std::fprintf(stderr, "fuzz: %s\n", broken.c_str());                         \
            std::abort();                                                               \
        }                                                                               \
        return 0;                                                                       \
    }
#else
#define RAMPART_FUZZ_TARGET(check)
#endif

#include <cstdlib>
#include <filesystem>

#include "FuzzCheck.h"
#include "platform/core/Debug.h"
#include "platform/store/CurrencyStore.h"
#include "platform/store/LevelStore.h"
#include "platform/store/PlayerDatabase.h"
#include "toolkit/SimulatorBridge.h"
#include "toolkit/SimulatorSettings.h"

namespace fuzz {

namespace {

// The stores keep their progress in a database of their own for the run, in
// a temporary folder, never in the player's.
void OpenScratchDatabase() {
    static const bool opened = [] {
        engine::Debug::SetEcho(false);
        const auto folder = std::filesystem::path(InputFile("data")).replace_extension("db");
        std::filesystem::create_directories(folder);
        RemoveAtExit(folder.string());
        const bool ok = engine::PlayerDatabase::Open(folder.string()).ok();
        // Registered after the database's own state exists, so that it runs
        // before that state is destroyed, and before the folder is removed.
        std::atexit([] { engine::PlayerDatabase::Close(); });
        return ok;
    }();
    (void)opened;
}

// The bridge's own behaviour, without a publisher around it.
class ScratchBridge final : public sdk::SimulatorBridge {
  public:
    ScratchBridge() : SimulatorBridge(sdk::SimulatorProfile{}) {}
};

}  // namespace

std::string CheckDataFiles(std::string_view input) {
    static const std::string file = InputFile("data");
    OpenScratchDatabase();
    WriteInput(file, input);
    std::string broken;
    auto keep = [&broken](std::string problem) {
        if (broken.empty()) {
            broken = std::move(problem);
        }
    };
    if (auto levels = engine::LevelStore::Init(file); !levels.ok()) {
        keep(CheckFailureLine(levels.error().ToString(), file, "level list"));
    }
    if (auto catalogue = engine::CurrencyStore::LoadCatalogue(file); !catalogue.ok()) {
        keep(CheckFailureLine(catalogue.error().ToString(), file, "item catalogue"));
    }
    if (auto settings = sdk::SimulatorSettings::Load(file); !settings.ok()) {
        keep(CheckFailureLine(settings.error().ToString(), file, "simulator settings"));
    }
    ScratchBridge bridge;
    if (bridge.SetTestJson(std::string(input))) {
        // The table is printed back whole; that must not fail on any table it took.
        (void)bridge.GetTestJson();
    }
    engine::LevelStore::Reset();
    engine::CurrencyStore::Reset();
    return broken;
}

}  // namespace fuzz

RAMPART_FUZZ_TARGET(fuzz::CheckDataFiles)

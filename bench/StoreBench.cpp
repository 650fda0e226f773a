/*
 * Times two stores on a database on disk: a settings change followed by its save, a save-store
 * write, and a settings read. Each benchmark makes its own TemporaryDatabase before its first
 * store call, since the stores are reached through static functions and take no database argument.
 * When that object goes out of scope it resets the shared state and removes the folder, so each
 * run begins with a new one.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Debug.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"

namespace {

// A player database in a fresh temporary folder for one benchmark.
class TemporaryDatabase {
  public:
    TemporaryDatabase() {
        // mkdtemp writes the folder's real name over the X's in this buffer, so it has to be a
        // writable string, and it names a folder only after the call succeeds.
        std::string pattern = (std::filesystem::temp_directory_path() / "rampart-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) != nullptr) {
            // Set before Open, so the destructor removes the folder even when opening fails.
            folder_ = pattern;
            ok_ = engine::PlayerDatabase::Open(folder_).ok();
        }
    }
    ~TemporaryDatabase() {
        // The database and settings are reset before their folder goes.
        engine::PlayerDatabase::Reset();
        engine::SettingsStore::Reset();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(folder_, ec);
    }
    bool ok() const { return ok_; }

  private:
    std::string folder_;
    bool ok_ = false;
};

// One settings change made durable: the cost of a framework option flush.
void BM_SettingsSetIntAndSave(benchmark::State& state) {
    TemporaryDatabase database;
    if (!database.ok()) {
        state.SkipWithError("cannot open a temporary player database");
        return;
    }
    std::int32_t value = 0;
    for (auto _ : state) {
        // Counts 1, 2, 3 and so on, so no save repeats the value before it.
        engine::SettingsStore::SetInt("Daily_Count_Banner", ++value);
        if (!engine::SettingsStore::Save().ok()) {
            state.SkipWithError("save failed");
            // SkipWithError doesn't leave the loop by itself.
            break;
        }
    }
}
BENCHMARK(BM_SettingsSetIntAndSave)->Unit(benchmark::kMicrosecond);

// One save-store value, committed before Save returns.
void BM_SaveStoreSaveInt(benchmark::State& state) {
    TemporaryDatabase database;
    if (!database.ok()) {
        state.SkipWithError("cannot open a temporary player database");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        if (!engine::SaveStore::Save("KeyHighScore", ++value).ok()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveStoreSaveInt)->Unit(benchmark::kMicrosecond);

// Reading a setting from the copy in memory, as per-frame code does.
void BM_SettingsGetInt(benchmark::State& state) {
    TemporaryDatabase database;
    // Set once outside the loop and not saved, so only the lookup is timed.
    engine::SettingsStore::SetInt("Rampart_UnlockedPerkCount", 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::SettingsStore::GetInt("Rampart_UnlockedPerkCount"));
    }
}
BENCHMARK(BM_SettingsGetInt);

}  // namespace

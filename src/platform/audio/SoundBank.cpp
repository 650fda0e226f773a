/*
 * Turns a sound name into a mixer channel playing its clip. Play counts the request, then Find
 * searches the list from Items, which reads and checks the JSON file if nothing is loaded or if
 * the asset root or file name has changed since the last read. The bank, its source path, the
 * names already warned about and the play counts share one process-wide state with no lock. A
 * reload replaces the item list, so a reference from Items or a pointer from Find must not be kept
 * across one.
 */
#include "platform/audio/SoundBank.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/JsonFile.h"

namespace engine {

namespace {

struct BankState {
    std::string file = SoundBank::kDefaultFile;
    // An unreadable file still fills this with an empty list, so it is read and warned about once,
    // not again at each sound.
    std::optional<std::vector<SoundBank::Item>> items;  // empty until loaded
    std::string loadedFrom;                             // the file on disk the items came from
    std::set<std::string, std::less<>> warnedNames;
    // The transparent comparator lets PlayCount and repeated plays look up a string_view without
    // building a string.
    std::map<std::string, int, std::less<>> plays;
};

BankState& S() {
    static BankState state;
    return state;
}

std::string FileOnDisk() {
    return Assets::Root() + "/" + S().file;
}

std::vector<SoundBank::Item> ReadBank() {
    std::vector<SoundBank::Item> items;
    const std::string file = FileOnDisk();
    auto parsed = JsonFile::Read(file, {.rejectDuplicateKeys = true});
    if (!parsed.ok()) {
        Debug::LogWarning("Sound bank: " + parsed.error().ToString());
        return items;
    }
    const nlohmann::json& root = parsed.value();
    // Each key is tested with contains first, because operator[] on a const json object must not
    // be given a missing key.
    if (!root.is_object() || !root.contains("items") || !root["items"].is_array()) {
        Debug::LogWarning(file + ": a sound bank needs a list \"items\"");
        return items;
    }
    const nlohmann::json& list = root["items"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        const std::string where = file + ": items[" + std::to_string(i) + "]";
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("clip") || !entry["clip"].is_string()) {
            Debug::LogWarning(where + ": an item needs a \"name\" and a \"clip\" (strings)");
            continue;
        }
        SoundBank::Item item;
        item.name = entry["name"].get<std::string>();
        item.clipPath = entry["clip"].get<std::string>();
        if (entry.contains("volume")) {
            if (entry["volume"].is_number()) {
                item.volume = entry["volume"].get<float>();
            } else {
                Debug::LogWarning(where + " '" + item.name + "': \"volume\" is not a number");
            }
        }
        std::error_code error;
        // The error_code overload reports failure as false instead of throwing, so a bad path
        // costs one clip and not the whole load.
        if (!std::filesystem::is_regular_file(Assets::Root() + "/" + item.clipPath, error)) {
            Debug::LogWarning(where + " '" + item.name + "': sound '" + item.clipPath +
                              "' does not exist");
        } else {
            item.clip = AudioClip::Load(item.clipPath);
        }
        // An item without its clip is kept: its name stays known, and Play returns true for it in
        // silence.
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

const std::vector<SoundBank::Item>& SoundBank::Items() {
    // Another asset folder has a bank of its own.
    // Asked on every named sound: compared piece by piece, not built.
    const std::string& root = Assets::Root();
    const std::string& loaded = S().loadedFrom;
    // With root "assets" (6 characters) and file "sounds/bank.json" (16), loaded must be 23 long,
    // hold '/' at index 6 and match the file from index 7. The length test comes first and keeps
    // the later indexing in range.
    const bool same = loaded.size() == root.size() + 1 + S().file.size() &&
                      loaded.compare(0, root.size(), root) == 0 && loaded[root.size()] == '/' &&
                      loaded.compare(root.size() + 1, std::string::npos, S().file) == 0;
    if (!S().items || !same) {
        S().loadedFrom = FileOnDisk();
        S().warnedNames.clear();
        S().items = ReadBank();
    }
    return *S().items;
}

const SoundBank::Item* SoundBank::Find(std::string_view name) {
    // When names repeat, the first in file order wins.
    for (const Item& item : Items()) {
        if (item.name == name) {
            return &item;
        }
    }
    return nullptr;
}

bool SoundBank::Play(std::string_view name) {
    // Counted before the lookup and the device check, so unknown and silent plays are included.
    if (auto count = S().plays.find(name); count != S().plays.end()) {
        ++count->second;
    } else {
        S().plays.emplace(std::string(name), 1);
    }
    const Item* item = Find(name);
    if (item == nullptr) {
        if (S().warnedNames.emplace(name).second) {
            Debug::LogWarning(FileOnDisk() + ": no sound item '" + std::string(name) + "'");
        }
        return false;
    }
    if (item->clip == nullptr || !AudioDevice::isOpen()) {
        return true;
    }
    if (Mix_Chunk* chunk = item->clip->chunk()) {
        // -1 asks for any free channel; when none is free the result is negative and the sound is
        // dropped, though Play still returns true.
        const int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel >= 0) {
            const float volume = std::clamp(item->volume, 0.0f, 1.0f) * AudioListener::volume();
            // A channel keeps its volume from one sound to the next, so it is set on each play. An
            // item at 0.8 with the listener at 1 gives 0.8 * 128 = 102.4, rounded to 102.
            Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        }
    }
    return true;
}

int SoundBank::PlayCount(std::string_view name) {
    auto it = S().plays.find(name);
    return it != S().plays.end() ? it->second : 0;
}

const std::string& SoundBank::File() {
    return S().file;
}

void SoundBank::SetFile(std::string assetPath) {
    S().file = std::move(assetPath);
    // Dropping the list makes the next Items call read the new file; play counts carry on.
    S().items.reset();
    S().warnedNames.clear();
}

void SoundBank::Reset() {
    S() = BankState();
}

}  // namespace engine

#pragma once

// The named sound items of the game ("Victory", "Sell", ...): a small bank
// that maps each name to a clip and its volume, read from a data file under
// the asset folder (sounds/bank.json) on first use, and again when the asset
// folder changes. Code names the sound it means; content decides what it
// sounds like.
//
//   { "items": [ { "name": "Sell", "clip": "sounds/sell.wav", "volume": 0.8 } ] }
//
// Items play fire-and-forget on a free mixer channel, scaled by the
// listener's volume like every effect. Without a device they play silently.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

class SoundBank {
  public:
    static constexpr const char* kDefaultFile = "sounds/bank.json";

    struct Item {
        std::string name;
        std::string clipPath;
        float volume = 1;
        AudioClip* clip = nullptr;  // nullptr when the file is missing
    };

    // Plays the item. False for a name the bank does not hold, which is
    // warned about, naming the bank file and the item, the first time only.
    static bool Play(std::string_view name);
    // The items in file order, loading the bank if needed. A file that is
    // missing or malformed, and an item whose clip does not exist, are
    // warned about while it loads.
    static const std::vector<Item>& Items();
    static const Item* Find(std::string_view name);
    // Times the item was played since the last Reset (unknown names count
    // too, under their own name), so a silent run can still tell what it played.
    static int PlayCount(std::string_view name);

    // The bank file's asset path; setting it forgets the loaded bank.
    static const std::string& File();
    static void SetFile(std::string assetPath);
    // Back to the default file, nothing loaded, nothing played or warned.
    static void Reset();
};

}  // namespace engine

/*
 * Drives the sound manager and the sound button through stepped frames, then reads the outcome
 * from the pool's sources, the bank's play counts and the volumes. A manager comes from Init, from
 * Make, from the shipped template or from a scene; after that a test raises hub events or lets the
 * clock run. Manager, volumes and counts are process-wide, so both fixtures clear them before and
 * after a test. The button tests also need the stored setting written before their scene loads,
 * because the button takes it up when it is made.
 */
#include "shell/AudioManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../platform/store/StoreFixture.h"
#include "battle/BattleProcessState.h"
#include "battle/Rampart.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Random.h"
#include "platform/host/Screen.h"
#include "platform/input/InputFeed.h"
#include "platform/scene/Scene.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "shell/SoundToggle.h"
#include "support/EngineFixture.h"

// The battle's sound as the game plays it without a device: sources count as
// playing for their clip's length on the stepped clock, so the pool, the
// music and the event table can be watched frame by frame.

namespace {

using game::AudioManager;
using game::Rampart;

const std::string kTestScenes = RAMPART_TEST_DATA_DIR "/assets/scenes/";

// A manager on an object that wakes only once its fields are set, as one
// loaded from content does.
AudioManager* Make(const std::function<void(AudioManager&)>& setUp) {
    engine::GameObject* object = engine::GameObject::Create("AudioManager");
    // The object must be inactive before the component is added. Otherwise the manager would wake
    // at once, with an empty music list, and whatever setUp writes would come too late.
    object->SetActive(false);
    auto* manager = object->AddComponent<AudioManager>();
    setUp(*manager);
    // Activation wakes the manager, so the pool and the music player exist by the time Make
    // returns.
    object->SetActive(true);
    return manager;
}

// Gives a test a cleared engine and the shipped assets, plus helpers that turn the pool and the
// music into lists of clip names, so that a whole state can be compared at once.
class AudioManagerTest : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Fresh();
        // The root is set after the reset. A test that needs the test data's assets instead
        // overrides it in its own body.
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    }
    void TearDown() override {
        Fresh();
        EngineFixture::TearDown();
    }
    // Runs at both ends of a test, so that no manager, volume or play count is inherited from an
    // earlier test or left for a later one.
    static void Fresh() {
        engine::Engine::Reset();
        game::ResetBattleProcessState();
        AudioManager::ResetProcessState();
        engine::SoundBank::Reset();
    }

    static engine::AudioClip* Clip(const char* path) {
        engine::AudioClip* clip = engine::AudioClip::Load(path);
        // A function that returns a value cannot use ASSERT, so a failed load is recorded here and
        // null still goes back to the caller.
        EXPECT_NE(clip, nullptr) << path;
        return clip;
    }

    // The clip of each pool source that plays, "" for one that does not.
    static std::vector<std::string> Pool(const AudioManager& manager) {
        // The result keeps the pool's order and length, so index i is source i. The tests use this
        // to tell which source was chosen, not just what is heard.
        std::vector<std::string> clips;
        for (const auto& ref : manager.audioSourceList) {
            const engine::AudioSource* source = ref.get();
            clips.push_back(source != nullptr && source->isPlaying() ? source->clip()->name() : "");
        }
        return clips;
    }

    static void StopPool(AudioManager& manager) {
        // Frees the whole pool, so the next sound is expected in the first source again.
        for (const auto& ref : manager.audioSourceList) {
            ref->Stop();
        }
    }

    // Steps the clock to the time (seconds since the test began).
    static void RunTo(double seconds) {
        // Steps whole frames and stops at the first one at or past the time. A time already
        // reached runs no frame, as the clock cannot go back.
        while (engine::Time::unscaledTimeAsDouble() < seconds) {
            Frame();
        }
    }

    // The track the music plays at each of the times, "" when silent.
    static std::vector<std::string> TracksAt(const AudioManager& manager,
                                             const std::vector<double>& times) {
        // The times must ascend: an earlier time after a later one would be sampled at the later
        // clock reading.
        std::vector<std::string> tracks;
        for (double t : times) {
            RunTo(t);
            const engine::AudioSource* music = manager.musicSource.get();
            tracks.push_back(music != nullptr && music->isPlaying() ? music->clip()->name() : "");
        }
        return tracks;
    }
};

// Covers the pool's rule for choosing a source: the first free one in list order, or source 0 when
// none is free.
TEST_F(AudioManagerTest, InitMakesTenSourcesTheFirstFreeIsTakenAndAllBusyCutsTheFirst) {
    AudioManager::Init();
    AudioManager* manager = AudioManager::instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name(), "AudioManager");
    AudioManager::Init();  // one is enough
    EXPECT_EQ(engine::FindObjectsOfType<AudioManager>().size(), 1u);
    ASSERT_EQ(manager->audioSourceList.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const engine::AudioSource* source = manager->audioSourceList[i].get();
        // Names count from 1 while the list counts from 0, so index 9 is "AudioSource10".
        EXPECT_EQ(source->gameObject()->name(), "AudioSource" + std::to_string(i + 1));
        EXPECT_EQ(source->transform()->parent(), manager->transform());
        EXPECT_EQ(source->transform()->localPosition(), engine::Vector3::zero());
        EXPECT_FALSE(source->loop);
        EXPECT_FALSE(source->playOnAwake);
    }
    EXPECT_EQ(manager->musicSource.get(), nullptr);  // no music list, no music player
    // With no volume set by the test, the manager's own default of 0.75 must have reached the
    // listener.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.75f);

    // Long, short, long: when the short one ends, its source is the first free.
    const std::string longClip = "sounds/tower_destroyed.wav", shortClip = "sounds/hit_spark.wav";
    // No frame passes between these three calls, so they take sources 0, 1 and 2 in turn.
    AudioManager::PlaySound(Clip(longClip.c_str()));
    AudioManager::PlaySound(Clip(shortClip.c_str()));
    AudioManager::PlaySound(Clip(longClip.c_str()));
    Frames(6);  // 0.1 s: the spark is over
    AudioManager::PlaySound(Clip("sounds/perk.wav"));
    // Sources 0 and 2 are still busy with the long clip, so the new sound must land in source 1
    // and not in the untouched source 3.
    std::vector<std::string> expected(10, "");
    expected[0] = expected[2] = longClip;
    expected[1] = "sounds/perk.wav";
    EXPECT_EQ(Pool(*manager), expected);

    // Eleven at once: the eleventh takes the first source's place.
    StopPool(*manager);
    // All ten start in the same frame, so none can end before the eleventh sound asks for a
    // source.
    for (int i = 0; i < 10; ++i) {
        AudioManager::PlaySound(Clip(longClip.c_str()));
    }
    AudioManager::PlaySound(Clip("sounds/click.wav"));
    // Source 0 gives up its long clip for the click; sources 1 to 9 must be left as they were.
    expected.assign(10, longClip);
    expected[0] = "sounds/click.wav";
    EXPECT_EQ(Pool(*manager), expected);
    AudioManager::PlaySound(nullptr);  // nothing to play: nothing cut
    EXPECT_EQ(Pool(*manager), expected);
}

// Raises the hub's events one by one and compares all that was heard with a table. A sound comes
// either from a clip in one of the manager's fields, seen in the pool, or from a named bank item,
// seen in its play count.
TEST_F(AudioManagerTest, EachHubEventPlaysItsSoundWhileEnabled) {
    // The shipped template, as a battle scene places it.
    engine::GameObject* shipped = engine::Assets::Load("Audio/AudioManager");
    ASSERT_NE(shipped, nullptr);
    AudioManager* manager = engine::Instantiate(*shipped)->GetComponent<AudioManager>();
    // Instantiating the template must be enough to make it the current manager, without a call to
    // Init.
    ASSERT_EQ(AudioManager::instance.get(), manager);

    // A case with both clipField and item empty expects silence, which is also how events the
    // manager ignores are listed.
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::string clipField;  // the template's clip field that must play, or ""
        std::string item;       // the bank item that must play, or ""
    };
    const std::vector<Case> cases = {
        {"life lost", [] { Rampart::OnLife(-1); }, "lostLifeSound", ""},
        {"life gained", [] { Rampart::OnLife(2); }, "", ""},
        {"victory", [] { Rampart::OnGameOver(true); }, "", "Victory"},
        {"defeat", [] { Rampart::OnGameOver(false); }, "", "Lose"},
        {"new wave", [] { Rampart::OnNewWave(3); }, "", "NewWave"},
        {"wave cleared", [] { Rampart::OnWaveCleared(2); }, "waveClearedSound", ""},
        {"creep at the goal", [] { Rampart::OnCreepDestination(nullptr); }, "", "CreepEnd"},
        {"tower destroyed", [] { Rampart::OnUnitTowerDestroyed(nullptr); }, "towerDestroyedSound",
         ""},
        {"construction starts", [] { Rampart::OnTowerConstructing(nullptr); }, "", "Buiding"},
        {"construction ends", [] { Rampart::OnTowerConstructed(nullptr); }, "towerConstructedSound",
         ""},
        {"upgrade ends", [] { Rampart::OnTowerUpgraded(nullptr); }, "", "UpgradeTower"},
        {"sold", [] { Rampart::OnTowerSold(nullptr); }, "", "Sell"},
        {"ability", [] { Rampart::OnAbilityActivated(nullptr); }, "abilityActivatedSound", ""},
        {"energy full", [] { Rampart::OnEnergyFull(); }, "energyFullSound", ""},
        {"first person on", [] { Rampart::OnFPSMode(true); }, "fpsModeSound", ""},
        {"first person off", [] { Rampart::OnFPSMode(false); }, "fpsModeSound", ""},
        {"reload starts", [] { Rampart::OnFPSReload(true); }, "fpsReloadSound", ""},
        {"reload ends", [] { Rampart::OnFPSReload(false); }, "", ""},
        {"weapon switched", [] { Rampart::OnFPSSwitchWeapon(); }, "fpsSwitchWeaponSound", ""},
        {"perk bought", [] { Rampart::OnPerkPurchased(nullptr); }, "perkPurchasedSound", ""},
        // Events the manager does not answer.
        {"tower upgrading", [] { Rampart::OnTowerUpgrading(nullptr); }, "", ""},
        {"creep destroyed", [] { Rampart::OnUnitCreepDestroyed(nullptr); }, "", ""},
    };
    // Every bank item named in the table. All are counted for every case, so an event that plays
    // the wrong one of them fails too. The names are lookup keys and must match what the manager
    // plays, "Buiding" included.
    const std::vector<std::string> items = {"Victory", "Lose",         "NewWave", "CreepEnd",
                                            "Buiding", "UpgradeTower", "Sell"};
    // Looks up the clip path that a named field holds now. An unknown name gives a marker text
    // instead of an empty string, so it passes the check for an empty clip and then shows up in
    // the failed comparison.
    auto clipOf = [&](const std::string& field) {
        for (const auto& [name, path] : AudioManager::ClipFieldsOf(*manager)) {
            if (name == field) {
                return *path;
            }
        }
        return std::string("<no field ") + field + ">";
    };
    // Returns what one event made audible: first the pool's clips, then the bank items. The pool
    // is read without stepping a frame, so the sound has to start while the event is raised.
    auto played = [&](const Case& c) {
        StopPool(*manager);
        std::vector<int> before;
        for (const std::string& item : items) {
            // Play counts keep growing from case to case, so only the difference across the event
            // tells what it played.
            before.push_back(engine::SoundBank::PlayCount(item));
        }
        c.raise();
        std::vector<std::string> heard;
        for (const std::string& clip : Pool(*manager)) {
            if (!clip.empty()) {
                heard.push_back(clip);
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            // One entry per additional play: a count going from 1 to 3 adds the item twice, so a
            // doubled sound fails the comparison.
            for (int n = before[i]; n < engine::SoundBank::PlayCount(items[i]); ++n) {
                heard.push_back("item " + items[i]);
            }
        }
        return heard;
    };
    for (const Case& c : cases) {
        // Built in the same order that played reports, clip before item, because the lists are
        // compared element by element.
        std::vector<std::string> expected;
        if (!c.clipField.empty()) {
            const std::string clip = clipOf(c.clipField);
            // Names the template as the cause when a field is empty, rather than leaving a
            // puzzling mismatch below.
            ASSERT_FALSE(clip.empty()) << c.clipField << " has no clip in the template";
            expected.push_back(clip);
        }
        if (!c.item.empty()) {
            expected.push_back("item " + c.item);
        }
        EXPECT_EQ(played(c), expected) << c.what;
    }

    // A clip event without its clip plays nothing; a disabled manager hears
    // nothing until it is enabled again.
    manager->waveClearedSound.clear();
    // Index 5 is "wave cleared", whose field was just emptied. These indexes depend on the table's
    // order, so a case inserted near the top shifts them.
    EXPECT_TRUE(played(cases[5]).empty());
    manager->SetEnabled(false);
    // Index 0 plays a clip and index 2 a bank item, so both ways of making sound must fall silent.
    EXPECT_TRUE(played(cases[0]).empty());
    EXPECT_TRUE(played(cases[2]).empty());
    manager->SetEnabled(true);
    // Exactly one sound: enabling again must restore the answer to the event without doubling it.
    EXPECT_EQ(played(cases[0]).size(), 1u);
}

// Follows the unshuffled music through seven plays. The first track is heard twice before the
// order moves on; after the wrap it is heard once, like the others.
TEST_F(AudioManagerTest, MusicInOrderPlaysTheFirstTrackTwiceThenAdvancesAndWraps) {
    // Three clips of different lengths stand in for tracks.
    const std::vector<std::string> list = {"sounds/ability.wav", "sounds/explosion.wav",
                                           "sounds/tower_destroyed.wav"};
    // The list is set before the manager wakes, as that is when the music player is made and the
    // first track starts.
    AudioManager* manager = Make([&](AudioManager& m) { m.musicList = list; });
    engine::AudioSource* music = manager->musicSource.get();
    ASSERT_NE(music, nullptr);
    // The source must not loop: its end is what lets the manager move on to another track.
    EXPECT_FALSE(music->loop);
    EXPECT_TRUE(music->ignoreListenerVolume);
    EXPECT_EQ(manager->currentTrackID, 0);

    // The middle of each play, from the lengths: 0, 0, 1, 2, 0, 1, 2.
    std::vector<double> lengths;
    // The schedule is computed from the real clip lengths, so replacing a sound file does not
    // break the test.
    for (const std::string& track : list) {
        lengths.push_back(Clip(track.c_str())->length());
    }
    const std::vector<int> order = {0, 0, 1, 2, 0, 1, 2};
    std::vector<double> middles;
    double start = engine::Time::unscaledTimeAsDouble();
    for (int track : order) {
        // Sampling mid-play leaves half a clip of slack on both sides for frame rounding. If track
        // 0 lasted 1 s, its two plays would be sampled 0.5 s and about 1.517 s after the start (1
        // + 1/60 + 0.5).
        middles.push_back(start + lengths[track] / 2);
        start += lengths[track] + 1.0 / 60;  // the next starts in the frame after
    }
    std::vector<std::string> expected;
    for (int track : order) {
        expected.push_back(list[track]);
    }
    EXPECT_EQ(TracksAt(*manager, middles), expected);
}

// Shuffled order is expected to be the plain sequence of random draws, with no rule against a
// track following itself. The test takes the draws first, then seeds again and lets the manager
// make the same ones.
TEST_F(AudioManagerTest, ShuffledMusicDrawsEachTrackFromTheSeededSource) {
    const std::vector<std::string> list = {"sounds/ability.wav", "sounds/explosion.wav",
                                           "sounds/tower_destroyed.wav"};
    // The draws a seed gives: the first track at creation, one at each end.
    engine::Random::InitState(42);
    std::vector<int> order;
    for (int i = 0; i < 8; ++i) {
        // The upper bound is exclusive, so the draws are 0, 1 or 2, valid indexes into the three
        // tracks.
        order.push_back(engine::Random::Range(0, 3));
    }
    // Seeding again rewinds the sequence. Nothing else may draw between here and the last sampled
    // track, or the manager's picks would shift against the list.
    engine::Random::InitState(42);
    AudioManager* manager = Make([&](AudioManager& m) {
        m.musicList = list;
        m.shuffle = true;
    });
    // The first of the eight draws is used up at creation; the other seven belong to the track
    // ends.
    EXPECT_EQ(manager->currentTrackID, order[0]);
    std::vector<double> middles;
    std::vector<std::string> expected;
    double start = engine::Time::unscaledTimeAsDouble();
    for (int track : order) {
        const double length = Clip(list[track].c_str())->length();
        middles.push_back(start + length / 2);
        // One frame is added per change, because the next track starts in the frame after the last
        // one ended.
        start += length + 1.0 / 60;
        expected.push_back(list[track]);
    }
    EXPECT_EQ(TracksAt(*manager, middles), expected);
    // The seed's sequence holds more than one track, or the test shows nothing.
    EXPECT_NE(std::count(order.begin(), order.end(), order[0]), 8);
}

// The two volumes must stay independent: effects are scaled through the listener, while the music
// carries its own volume and bypasses the listener.
TEST_F(AudioManagerTest, EffectVolumeIsTheListenersAndMusicIgnoresIt) {
    AudioManager::SetMusicVolume(0.5f);  // before there is a manager: kept for it
    AudioManager* manager = Make([](AudioManager& m) { m.musicList = {"sounds/ability.wav"}; });
    engine::AudioSource* music = manager->musicSource.get();
    engine::AudioSource* effect = manager->audioSourceList[0].get();
    EXPECT_FLOAT_EQ(music->effectiveVolume(), 0.5f);
    // The effects still have the default, so setting the music volume early did not touch them.
    EXPECT_FLOAT_EQ(effect->effectiveVolume(), 0.75f);

    // Silencing the effects takes the listener to 0, where music that did not ignore it would go
    // silent too.
    AudioManager::SetSFXVolume(0);
    EXPECT_FLOAT_EQ(AudioManager::GetSFXVolume(), 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_FLOAT_EQ(effect->effectiveVolume(), 0);
    EXPECT_FLOAT_EQ(music->effectiveVolume(), 0.5f);

    // Effects go back to full first, so that the music's 0 below cannot be confused with a silent
    // listener.
    AudioManager::SetSFXVolume(1);
    AudioManager::SetMusicVolume(0);
    EXPECT_FLOAT_EQ(AudioManager::GetMusicVolume(), 0);
    EXPECT_FLOAT_EQ(music->effectiveVolume(), 0);
    EXPECT_FLOAT_EQ(effect->effectiveVolume(), 1);
}

// Two scenes are loaded in turn to show that the manager, its pool and its music survive the
// change, and that the second scene leaves no second manager behind.
TEST_F(AudioManagerTest, TheFirstManagerOutlivesSceneLoadsAndLaterCopiesGo) {
    engine::Assets::SetRoot(RAMPART_TEST_DATA_DIR "/assets");
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kTestScenes + "audioA.json").ok());
    AudioManager* first = AudioManager::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "Sound");

    engine::SceneManager::LoadScene(kTestScenes + "audioB.json");
    // LoadScene, unlike LoadSceneNow above, does not finish within the call, so frames must pass
    // before the new scene is checked.
    Frames(2);
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "Audio B");
    // An ordinary object of the first scene must be gone; otherwise the manager's survival would
    // prove nothing.
    EXPECT_EQ(engine::GameObject::Find("Level A Only"), nullptr);
    EXPECT_EQ(AudioManager::instance.get(), first);
    const auto managers = engine::FindObjectsOfType<AudioManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], first);
    // Looked up by name, so the whole object has to disappear and not just its component.
    EXPECT_EQ(engine::GameObject::Find("Other Sound"), nullptr);
    // Its pool and music came along, and an event is answered once.
    ASSERT_EQ(first->audioSourceList.size(), 10u);
    for (const auto& source : first->audioSourceList) {
        // A source destroyed with the first scene would read as null here, though the list would
        // still have ten entries.
        ASSERT_NE(source.get(), nullptr);
    }
    EXPECT_NE(first->musicSource.get(), nullptr);
    Rampart::OnWaveCleared(0);
    std::vector<std::string> expected(10, "");
    // A second answer to the event would put the same clip into source 1 as well, so the whole
    // pool is compared.
    expected[0] = "sounds/tick.wav";
    EXPECT_EQ(Pool(*first), expected);
}

// Runs the real sample battle with its music and several events, and requires that no warning or
// error is logged along the way.
TEST_F(AudioManagerTest, TheSandboxPlaysItsBattleSilentlyWithoutADevice) {
    engine::Screen::SetSize(1280, 720);
    // The scene brings the interface with it, and this fixture's Fresh does not reset the
    // interface, so the test does so at both ends.
    engine::ui::UiSystem::Reset();
    // The capture starts before the load, so messages logged while loading count as well.
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Sandbox").ok());
    Frames(3);
    AudioManager* manager = AudioManager::instance.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->musicSource.get(), nullptr);
    EXPECT_TRUE(manager->musicSource->isPlaying());
    EXPECT_EQ(manager->musicSource->clip()->name(), "sounds/music/battle1.ogg");
    Rampart::OnNewWave(1);
    Rampart::OnLife(-1);
    Rampart::OnCreepDestination(nullptr);
    Rampart::OnGameOver(true);
    // Half a second of frames gives the scene time to react to the events before the counts and
    // the log are read.
    Frames(30);
    EXPECT_EQ(engine::SoundBank::PlayCount("NewWave"), 1);
    EXPECT_EQ(engine::SoundBank::PlayCount("Victory"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    engine::ui::UiSystem::Reset();
}

// ---- the sound toggle ----

class SoundToggleTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The store is set up first, then the engine side is cleared; TearDown undoes this in the
        // opposite order.
        Fresh();
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    }
    void TearDown() override {
        Fresh();
        StoreTest::TearDown();
    }
    // Tests also call this between cases, then write the stored setting and only then load the
    // scene, so that a fresh button meets the intended value.
    static void Fresh() {
        engine::Engine::Reset();
        engine::ui::UiSystem::Reset();
        game::ResetBattleProcessState();
        AudioManager::ResetProcessState();
        engine::SoundBank::Reset();
    }

    // The start screen's button, made as its scene loads.
    static game::SoundToggle* Load() {
        // The size must agree with the layout size and the click position in ClickButton, where
        // (400, 300) is the middle of 800 by 600.
        engine::Screen::SetSize(800, 600);
        auto loaded = engine::SceneManager::LoadSceneNow(kTestScenes + "soundToggle.json");
        EXPECT_TRUE(loaded.ok()) << loaded.error().ToString();
        // Null when the scene has no button, so callers assert on the result before they use it.
        return engine::FindObjectOfType<game::SoundToggle>();
    }
    static std::string Label() {
        // Follows the path without a null check, so it may be called only after Load has
        // succeeded.
        auto* text =
            engine::GameObject::Find("Canvas/SoundButton/Text")->GetComponent<engine::ui::Text>();
        return text->text;
    }
    // A click on the middle of the screen, where the button is: down in
    // one frame, up in the next.
    static void ClickButton() {
        engine::ui::UiSystem::Layout(800, 600);  // as a drawn frame lays it out
        engine::InputFeed::MoveMouse({400, 300});
        engine::InputFeed::PressMouse(0);
        // The press needs a frame of its own: with both changes fed before one step, the button
        // would not see down and up in separate frames.
        engine::Engine::Step(1.0 / 60);
        engine::InputFeed::ReleaseMouse(0);
        engine::Engine::Step(1.0 / 60);
    }
};

// Each case starts from a stored value, clicks once and checks that the store, the label and the
// volumes agree.
TEST_F(SoundToggleTest, AClickSwitchesTheStoredSettingTheLabelAndBothVolumes) {
    struct Case {
        const char* what;
        int stored;  // -1: never written
        int storedAfter;
        std::string label;
        float volume;    // both, as the manager keeps them
        float listener;  // what the effects hear
    };
    // In the last row nothing is applied: the manager's kept volume is still its 0.75 default, and
    // with no manager in the scene to pass that on, the listener stays at 1.
    const Case cases[] = {
        {"on turns off", 1, 0, "Sound Off", 0, 0},
        {"off turns on", 0, 1, "Sound On", 1, 1},
        {"never written counts as on", -1, 0, "Sound Off", 0, 0},
        // The authored label and the defaults stay.
        {"another value does nothing", 7, 7, "Sound", 0.75f, 1},
    };
    for (const Case& c : cases) {
        // Drops the volumes and the button of the case before, so its result cannot pass for this
        // one's.
        Fresh();
        if (c.stored >= 0) {
            ASSERT_TRUE(engine::SaveStore::Save("Audio", c.stored).ok());
        } else {
            // A new player's save, where nothing wrote the key yet.
            engine::PlayerDatabase::Close();
            ASSERT_TRUE(engine::PlayerDatabase::Open(folder_ + "-new").ok());
            // Guards the case's premise: a key left over from an earlier case would make it test a
            // stored value instead.
            ASSERT_FALSE(engine::SaveStore::Exists("Audio"));
        }
        ASSERT_NE(Load(), nullptr);
        ClickButton();
        // The fallback of -99 is no case's expected value, so a missing key cannot look like a
        // correct one.
        EXPECT_EQ(engine::SaveStore::LoadInt("Audio", -99), c.storedAfter) << c.what;
        EXPECT_EQ(Label(), c.label) << c.what;
        EXPECT_FLOAT_EQ(AudioManager::GetSFXVolume(), c.volume) << c.what;
        EXPECT_FLOAT_EQ(AudioManager::GetMusicVolume(), c.volume) << c.what;
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.listener) << c.what;
    }
}

// No click here: loading the scene alone must bring the label and both volumes in line with the
// store.
TEST_F(SoundToggleTest, TheStoredSettingIsShownAndAppliedWhenTheButtonIsMade) {
    ASSERT_TRUE(engine::SaveStore::Save("Audio", 0).ok());
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(Label(), "Sound Off");
    EXPECT_FLOAT_EQ(AudioManager::GetSFXVolume(), 0);
    EXPECT_FLOAT_EQ(AudioManager::GetMusicVolume(), 0);
    // A battle loaded afterwards starts its music silent.
    AudioManager* manager = Make([](AudioManager& m) { m.musicList = {"sounds/ability.wav"}; });
    // The manager is created after the setting was applied, so the volume has to be kept outside
    // any manager.
    EXPECT_FLOAT_EQ(manager->musicSource->effectiveVolume(), 0);

    // Clears the zero volumes, so the 1 below has to come from the stored setting; it also differs
    // from the 0.75 default.
    Fresh();
    ASSERT_TRUE(engine::SaveStore::Save("Audio", 1).ok());
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(Label(), "Sound On");
    EXPECT_FLOAT_EQ(AudioManager::GetMusicVolume(), 1);
}

}  // namespace

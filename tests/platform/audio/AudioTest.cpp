/*
 * Tests sounds at two levels: sources that merely keep time when no audio device is open, and real
 * mixer channels on SDL's dummy driver. Clips are loaded by path, given to sources or named by the
 * sound bank, and then followed through play, stop and deactivation. Clip, listener and bank state
 * is global, so the fixture clears it before each test and closes the device afterwards. The last
 * test is separate and covers opening addresses and focus changes in the Application.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/host/Application.h"
#include "support/EngineFixture.h"

namespace {

class AudioTest : public enginetest::EngineFixture {
  protected:
    // Resets come after the base set-up. Tests that count plays or expect a given volume rely on
    // starting from this cleared state, and the root is the shipped asset directory unless a test
    // sets another.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        engine::AudioClip::Reset();
        engine::AudioListener::Reset();
        engine::SoundBank::Reset();
    }
    void TearDown() override {
        engine::AudioDevice::Close();
        EngineFixture::TearDown();
    }

    // Does not start the source, so a test can still set loop, playToEnd or maxVoices before it
    // calls Play.
    static engine::AudioSource* NewSource(const std::string& name, const char* clip) {
        auto* source = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
        source->SetClip(engine::AudioClip::Load(clip));
        return source;
    }

    // SDL's dummy driver: a real mixer that plays to nowhere, on its own
    // thread. Checks made right after a play see the mixer's state.
    static void OpenDummyDevice() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto opened = engine::AudioDevice::Open();
        ASSERT_TRUE(opened.ok()) << opened.error().ToString();
    }

    // With -1 the mixer returns the number of channels in use. Streamed music runs outside the
    // channels and is not counted.
    static int ChannelsPlaying() { return Mix_Playing(-1); }
};

TEST_F(AudioTest, WithoutADeviceSourcesPlaySilentlyForTheClipsLength) {
    ASSERT_FALSE(engine::AudioDevice::isOpen());
    engine::AudioClip* boom = engine::AudioClip::Load("sounds/shot_cannon.wav");
    ASSERT_NE(boom, nullptr);
    EXPECT_NEAR(boom->length(), 0.7f, 0.01f);
    EXPECT_FALSE(boom->streamed());
    // A second load of the same path returns the same clip object.
    EXPECT_EQ(engine::AudioClip::Load("sounds/shot_cannon.wav"), boom);

    auto* source = NewSource("Sfx", "sounds/shot_cannon.wav");
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // 36 frames are 0.6 s, still inside the 0.7 s clip; the 12 after them bring it to 0.8 s, past
    // the end.
    Frames(36);  // 0.6 s
    EXPECT_TRUE(source->isPlaying());
    Frames(12);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // Two seconds is well past the clip's 0.7 s, so it is the loop flag that keeps the source
    // playing.
    Frames(120);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OggLengthsComeFromTheFileAndLongClipsStream) {
    // sox reads 75.378 s from the same file.
    engine::AudioClip* track = engine::AudioClip::Load("sounds/music/battle1.ogg");
    ASSERT_NE(track, nullptr);
    EXPECT_NEAR(track->length(), 75.378f, 0.001f);
    EXPECT_TRUE(track->streamed());
    auto* music = NewSource("Music", "sounds/music/battle1.ogg");
    music->Play();
    engine::Engine::Step(0.3);
    EXPECT_TRUE(music->isPlaying());

    // A file that is neither WAV nor Ogg Vorbis has no length before the
    // device decodes it, and one that is missing warns once.
    Quiet();
    engine::LogCapture capture;
    EXPECT_EQ(engine::AudioClip::Load("sounds/none.wav"), nullptr);
    EXPECT_EQ(engine::AudioClip::Load("sounds/none.wav"), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "sounds/none.wav"));
    engine::AudioClip* text = engine::AudioClip::Load("sounds/bank.json");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length(), 0);
}

TEST_F(AudioTest, ListenerVolumeScalesSourcesUnlessIgnored) {
    auto* sfx = engine::GameObject::Create("Sfx")->AddComponent<engine::AudioSource>();
    auto* music = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    sfx->volume = 0.8f;
    music->volume = 0.5f;
    music->ignoreListenerVolume = true;
    engine::AudioListener::SetVolume(0.5f);
    // The effect gets 0.8 * 0.5 = 0.4, while the music keeps its own 0.5.
    EXPECT_FLOAT_EQ(sfx->effectiveVolume(), 0.4f);
    EXPECT_FLOAT_EQ(music->effectiveVolume(), 0.5f);
    // Listener volume is capped at 1, so 3 is stored as 1.
    engine::AudioListener::SetVolume(3);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    sfx->mute = true;
    EXPECT_FLOAT_EQ(sfx->effectiveVolume(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheObjectAndDeactivationStops) {
    engine::GameObject* object = engine::GameObject::Create("Loop");
    // The clip and flags are set while the object is inactive, because activation is what makes
    // playOnAwake take effect.
    object->SetActive(false);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Load("sounds/shot_beam.wav"));
    source->playOnAwake = true;
    source->loop = true;
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    // A looping clip would not end by itself, so the stop has to come from the deactivation.
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, TheDeviceDecodesEveryShippedSound) {
    OpenDummyDevice();
    int wav = 0, ogg = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(RAMPART_SOURCE_ASSET_DIR) + "/sounds")) {
        // Load expects a path relative to the asset root, so the absolute path from the directory
        // walk is cut down to a form such as sounds/music/battle1.ogg, with forward slashes.
        const std::string path =
            "sounds/" + std::filesystem::relative(entry.path(), RAMPART_SOURCE_ASSET_DIR "/sounds")
                            .generic_string();
        const std::string extension = entry.path().extension().string();
        if (extension != ".wav" && extension != ".ogg") {
            continue;
        }
        engine::AudioClip* clip = engine::AudioClip::Load(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_GT(clip->length(), 0) << path;
        // Streamed clips are decoded through music() and the others through chunk(). If the result
        // is null, the mixer's own error is printed with the path.
        if (clip->streamed()) {
            EXPECT_NE(clip->music(), nullptr) << path << ": " << Mix_GetError();
        } else {
            EXPECT_NE(clip->chunk(), nullptr) << path << ": " << Mix_GetError();
        }
        // The conditional selects a variable and not a value, so the increment lands on the
        // matching counter.
        ++(extension == ".wav" ? wav : ogg);
    }
    // Without these counts the test would also pass on a directory with no sounds in it.
    EXPECT_GE(wav, 30);
    EXPECT_EQ(ogg, 3);
}

TEST_F(AudioTest, OnADeviceShotsRingOutLimitedInVoicesAndStreamsTakeTurns) {
    OpenDummyDevice();
    // A shot whose object is parked in the frame after it fired rings out;
    // one parked in the frame it was made never sounds.
    auto* fired = NewSource("Shot", "sounds/shot_cannon.wav");
    fired->playToEnd = true;
    fired->Play();
    // This frame separates the two cases. After it the shot is sounding, and deactivation lets the
    // channel finish although the source no longer counts as playing.
    Frame();
    fired->gameObject()->SetActive(false);
    EXPECT_FALSE(fired->isPlaying());
    EXPECT_EQ(ChannelsPlaying(), 1);
    // Halts all channels so that the next count starts from 0.
    Mix_HaltChannel(-1);
    auto* parked = NewSource("Pooled", "sounds/shot_cannon.wav");
    parked->playToEnd = true;
    parked->Play();
    // No frame has passed since Play, so playToEnd does not keep this shot alive.
    parked->gameObject()->SetActive(false);
    EXPECT_EQ(ChannelsPlaying(), 0);

    // Five guns with a limit of two voices: two sound, all five count as playing.
    for (int i = 0; i < 5; ++i) {
        auto* gun = NewSource("Gun" + std::to_string(i), "sounds/shot_cannon.wav");
        // The five guns share one clip, so the limit is reached after the second; later ones are
        // tracked as playing without getting a channel.
        gun->maxVoices = 2;
        gun->Play();
        EXPECT_TRUE(gun->isPlaying());
    }
    EXPECT_EQ(ChannelsPlaying(), 2);

    // The mixer streams one clip at a time: the later source takes it over.
    auto* first = NewSource("Music A", "sounds/music/battle1.ogg");
    auto* second = NewSource("Music B", "sounds/music/battle2.ogg");
    first->Play();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    second->Play();
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    first->Stop();  // not its stream any more: the music goes on
    EXPECT_TRUE(second->isPlaying());
    second->Stop();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioTest, TheShippedBankNamesTheGamesItems) {
    // Names have to match the bank letter for letter, "Buiding" included.
    for (const char* name :
         {"Victory", "Lose", "NewWave", "CreepEnd", "Buiding", "UpgradeTower", "Sell", "Click"}) {
        const engine::SoundBank::Item* item = engine::SoundBank::Find(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_NE(item->clip, nullptr) << name;
        EXPECT_GT(item->clip->length(), 0) << name;
        EXPECT_GT(item->volume, 0) << name;
        EXPECT_LE(item->volume, 1) << name;
    }
    EXPECT_TRUE(engine::SoundBank::Play("Sell"));
    EXPECT_TRUE(engine::SoundBank::Play("Sell"));
    // Both plays are counted although they fall in the same frame and no device is open.
    EXPECT_EQ(engine::SoundBank::PlayCount("Sell"), 2);
    EXPECT_EQ(engine::SoundBank::PlayCount("Victory"), 0);
}

TEST_F(AudioTest, BankFaultsAndUnknownNamesWarnNamingTheFileOnce) {
    Quiet();
    engine::Assets::SetRoot(RAMPART_TEST_DATA_DIR "/assets");
    const std::string file = std::string(RAMPART_TEST_DATA_DIR) + "/assets/sounds/bank.json";
    engine::LogCapture capture;
    // The test root and the capture are in place before this first use of the bank, so the faults
    // found on loading are recorded. Of four entries, Gone and Loud stay in spite of their faults.
    ASSERT_EQ(engine::SoundBank::Items().size(), 3u);  // the nameless entry is skipped
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Warning,
                         file + ": items[1] 'Gone': sound 'sounds/gone.wav' does not exist"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                                 file + ": items[2]: an item needs a \"name\" and a \"clip\""));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                                 file + ": items[3] 'Loud': \"volume\" is not a number"));
    EXPECT_FLOAT_EQ(engine::SoundBank::Find("Known")->volume, 0.5f);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 3u);

    // A known item whose file is missing plays nothing, quietly.
    EXPECT_TRUE(engine::SoundBank::Play("Gone"));
    EXPECT_FALSE(engine::SoundBank::Play("Fanfare"));
    EXPECT_FALSE(engine::SoundBank::Play("Fanfare"));
    // Two failed plays add a single warning, 3 + 1 = 4, but the play count below still records
    // both.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 4u);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, file + ": no sound item 'Fanfare'"));
    EXPECT_EQ(engine::SoundBank::PlayCount("Fanfare"), 2);

    // Naming another file drops the items already loaded; one that is missing leaves the bank
    // empty.
    engine::SoundBank::SetFile("sounds/missing.json");
    EXPECT_TRUE(engine::SoundBank::Items().empty());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "sounds/missing.json"));
}

TEST(ApplicationTest, OpensOnlyWebAndMailAddressesThroughTheOpener) {
    engine::Application::Reset();
    std::vector<std::string> handed;
    engine::Application::SetUrlOpener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    engine::Debug::SetEcho(false);
    EXPECT_TRUE(engine::Application::OpenURL("https://rampart.example.com/a?b=c"));
    // The scheme is matched without regard to case, and the opener receives the address unchanged.
    EXPECT_TRUE(engine::Application::OpenURL("MAILTO:help@rampart.example.com"));
    EXPECT_FALSE(engine::Application::OpenURL("file:///etc/passwd"));
    // An https scheme is not enough: an address containing a line break is refused.
    EXPECT_FALSE(engine::Application::OpenURL("https://x.example.com/\n; rm -rf /"));
    EXPECT_FALSE(engine::Application::OpenURL("steam://run/1"));
    engine::Debug::SetEcho(true);
    EXPECT_EQ(handed, (std::vector<std::string>{"https://rampart.example.com/a?b=c",
                                                "MAILTO:help@rampart.example.com"}));
    // The opener refers to the local vector handed, so it must not stay installed after this test.
    engine::Application::SetUrlOpener(nullptr);

    // Starts as true, so a false below shows that the handler ran.
    bool lastFocus = true;
    auto subscription =
        engine::Application::onFocusChanged().Subscribe([&](bool f) { lastFocus = f; });
    engine::Application::NotifyFocus(false);
    EXPECT_FALSE(lastFocus);
    EXPECT_FALSE(engine::Application::isFocused());
    engine::Application::Reset();
}

}  // namespace

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/host/Application.h"
#include "support/EngineFixture.h"

namespace {

class AudioTest : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        engine::AudioClip::Reset();
        engine::AudioListener::Reset();
    }
};

TEST_F(AudioTest, WithoutADeviceSourcesPlaySilentlyForTheClipsLength) {
    ASSERT_FALSE(engine::AudioDevice::isOpen());
    engine::AudioClip* hit = engine::AudioClip::Load("sounds/hit.wav");
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(hit->length(), 0.22f, 0.01f);
    EXPECT_EQ(engine::AudioClip::Load("sounds/hit.wav"), hit);

    auto* source = engine::GameObject::Create("Sfx")->AddComponent<engine::AudioSource>();
    source->SetClip(hit);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(6);  // 0.1 s
    EXPECT_TRUE(source->isPlaying());
    Frames(12);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    Frames(120);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ListenerVolumeScalesSourcesUnlessIgnoredAndMissingClipsWarn) {
    auto* sfx = engine::GameObject::Create("Sfx")->AddComponent<engine::AudioSource>();
    auto* music = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    sfx->volume = 0.8f;
    music->volume = 0.5f;
    music->ignoreListenerVolume = true;
    engine::AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(sfx->effectiveVolume(), 0.4f);
    EXPECT_FLOAT_EQ(music->effectiveVolume(), 0.5f);
    engine::AudioListener::SetVolume(3);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    sfx->mute = true;
    EXPECT_FLOAT_EQ(sfx->effectiveVolume(), 0);

    Quiet();
    engine::LogCapture capture;
    EXPECT_EQ(engine::AudioClip::Load("sounds/none.wav"), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "sounds/none.wav"));
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheObjectAndDeactivationStops) {
    engine::GameObject* object = engine::GameObject::Create("Music");
    object->SetActive(false);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Load("sounds/music_loop.wav"));
    source->playOnAwake = true;
    source->loop = true;
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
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
    EXPECT_TRUE(engine::Application::OpenURL("MAILTO:help@rampart.example.com"));
    EXPECT_FALSE(engine::Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(engine::Application::OpenURL("https://x.example.com/\n; rm -rf /"));
    EXPECT_FALSE(engine::Application::OpenURL("steam://run/1"));
    engine::Debug::SetEcho(true);
    EXPECT_EQ(handed, (std::vector<std::string>{"https://rampart.example.com/a?b=c",
                                                "MAILTO:help@rampart.example.com"}));
    engine::Application::SetUrlOpener(nullptr);

    bool lastFocus = true;
    auto subscription =
        engine::Application::onFocusChanged().Subscribe([&](bool f) { lastFocus = f; });
    engine::Application::NotifyFocus(false);
    EXPECT_FALSE(lastFocus);
    EXPECT_FALSE(engine::Application::isFocused());
    engine::Application::Reset();
}

}  // namespace

// Opening real outputs, and carrying on without sound when that fails. The tests run with OpenAL told to
// use its null output, so the default device opens without a sound card.
#include "engine/audio/AudioSystem.h"

#include "AudioTestUtil.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

using namespace Engine;
using namespace Engine::Audio;
using namespace Engine::Audio::Test;

namespace {

// True only for the exact value "null"; an unset variable or a longer list of drivers gives false.
bool NullDriverForced() {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    return drivers && std::string_view(drivers) == "null";
}

// An empty name asks for the default device. fallback decides what a name that cannot be opened
// leads to: the default device, or no device at all.
AudioConfig DeviceConfig(std::string name, bool fallback) {
    AudioConfig c;
    c.output = OutputKind::Device;
    c.deviceName = std::move(name);
    c.fallbackToDefaultDevice = fallback;
    return c;
}

}  // namespace

TEST(Device, DefaultOpensQuietly) {
    // Without the null driver the result would depend on the machine's sound hardware.
    if (!NullDriverForced()) GTEST_SKIP() << "needs ALSOFT_DRIVERS=null (set by ctest)";
    // Starts before the system is built, because opening the device is what could log.
    Log::Capture log;
    AudioSystem audio(DeviceConfig({}, true));
    EXPECT_EQ(audio.Kind(), OutputKind::Device);
    EXPECT_FALSE(audio.DeviceName().empty());
    EXPECT_GT(audio.SampleRate(), 0);
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u);
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);

    SourceDesc desc;
    // Ten seconds, so the clip cannot run out while the checks below execute.
    desc.clip = ToneClip(440, 10.0f, 22050);
    const SourceId id = audio.CreateSource(desc);
    audio.Play(id);
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.PauseAll();
    // PauseAll holds the output without changing the state of a source, which still counts as
    // playing.
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.ResumeAll();
    audio.Update(0.016f);
    EXPECT_TRUE(audio.IsPlaying(id));
    EXPECT_TRUE(audio.Render(256).empty()) << "a device does not render on demand";
    audio.Stop(id);
    EXPECT_FALSE(audio.IsPlaying(id));
}

TEST(Device, BadNameFallsBackToTheDefaultWithOneWarning) {
    Log::Capture log;
    AudioSystem audio(DeviceConfig("No Such Speaker 9000", true));
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "No Such Speaker 9000"));
    // With the null driver a default device is sure to exist. Elsewhere the fallback may fail too,
    // so all that holds is that the system does not end up on the loopback output.
    if (NullDriverForced()) {
        EXPECT_EQ(audio.Kind(), OutputKind::Device);
    }
    EXPECT_NE(audio.Kind(), OutputKind::Loopback);
}

TEST(Device, NoDeviceAtAllRunsHeadlessWithOneWarning) {
    Log::Capture log;
    AudioSystem audio(DeviceConfig("No Such Speaker 9000", false));
    EXPECT_EQ(audio.Kind(), OutputKind::Headless);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "No Such Speaker 9000"));
    // Running without a device is an expected state, reported as a warning and not as an error.
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);

    // The game carries on: clips still take their length to play.
    SourceDesc desc;
    desc.clip = ToneClip(440, 0.5f, 8000);
    const SourceId id = audio.CreateSource(desc);
    audio.Play(id);
    // 0.4 s is short of the 0.5 s clip; the next 0.2 s brings the total to 0.6 s and ends it.
    audio.Update(0.4f);
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.Update(0.2f);
    EXPECT_FALSE(audio.IsPlaying(id));
    ASSERT_EQ(audio.Ended().size(), 1u);
}

TEST(Device, LoopbackWithAnImpossibleRateRunsHeadlessWithOneWarning) {
    Log::Capture log;
    AudioConfig c;
    c.output = OutputKind::Loopback;
    // No mix can be made at a negative rate, so the system falls back to headless, where Render
    // returns nothing.
    c.loopbackSampleRate = -5;
    AudioSystem audio(c);
    EXPECT_EQ(audio.Kind(), OutputKind::Headless);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(audio.Render(100).empty());
}

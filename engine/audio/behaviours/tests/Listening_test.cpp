// What comes out of the loopback output: the listener follows its object, the last enabled listener is the
// one heard through, positional sources pan and fade with distance, mixer parameters silence groups.
#include "Fixture.h"
#include "engine/audio/behaviours/AudioListener.h"
#include "engine/audio/behaviours/AudioSource.h"
#include "engine/core/GameObject.h"

using namespace Engine;
using namespace Engine::Audio;
using namespace Engine::Audio::Test;

namespace {

// RMS of each output channel, so pan shows as a ratio between the two and fade as their sum.
struct Levels {
    float left = 0;
    float right = 0;
};

// Opens the world's audio on the loopback output before any scene loads, so what would be heard
// can be fetched as samples and measured.
class Listening : public AudioWorldTest {
protected:
    void SetUp() override {
        AudioWorldTest::SetUp();
        audio = &Install(OutputKind::Loopback);
    }
    // One frame moves listener and sources; then the mix is measured after OpenAL's gain ramps settle.
    Levels Hear() {
        _world->Frame();
        // The samples of this first block are thrown away; measuring them would mix the old gains
        // with the new.
        audio->System().Render(1024);
        const std::vector<float> mix = audio->System().Render(4800);
        return {ChannelRms(mix, 0), ChannelRms(mix, 1)};
    }
    AudioWorld* audio = nullptr;
};

// Ears faces the default way with the speaker 3 units to its right, inside the linear fade from 1
// to 20. OtherEars is turned by 180 degrees and starts inactive, so it hears the same speaker on
// its left once it is switched on. The clip loops, so several measurements in a row do not run off
// its end.
constexpr const char* SceneWithSpeaker = R"({"objects": [
    {"name": "Ears", "behaviours": [{"type": "Engine::Audio::AudioListener"}]},
    {"name": "OtherEars", "active": false, "rotation": [0, 180, 0],
     "behaviours": [{"type": "Engine::Audio::AudioListener"}]},
    {"name": "Speaker", "position": [3, 0, 0], "behaviours": [
        {"type": "Engine::Audio::AudioSource", "clip": "audio/long.clip.json", "loop": true, "spatialBlend": 1,
         "rolloff": "Linear", "minDistance": 1, "maxDistance": 20, "playOnEnable": true,
         "group": {"mixer": "audio/test.mixer.json", "name": "Sound"}}]}]})";

}  // namespace

TEST_F(Listening, PositionalSoundPansTowardItsSideOfTheListener) {
    Scene* scene = Load(SceneWithSpeaker);
    const Levels right = Hear();
    // The floor comes first so that the ratio below compares real signal and not two tiny
    // remainders.
    EXPECT_GT(right.right, 0.02f);
    EXPECT_GT(right.right, right.left * 2) << "+x is the listener's right";

    scene->Find("Ears")->GetTransform().SetEulerAngles({0, 180, 0});
    const Levels turned = Hear();
    EXPECT_GT(turned.left, turned.right * 2) << "the listener turned round with its object";
}

// Both listeners stand at the same place and differ only in rotation, so the louder side tells
// which one is in use. IsActiveListener is checked straight after SetActive, with no frame in
// between: the change of listener must not wait for the next Frame.
TEST_F(Listening, TheLastEnabledListenerIsHeardThroughUntilItIsDisabled) {
    Scene* scene = Load(SceneWithSpeaker);
    auto* first = scene->Find("Ears")->GetBehaviour<AudioListener>();
    GameObject* other = scene->Find("OtherEars");
    EXPECT_TRUE(first->IsActiveListener());
    other->SetActive(true);
    EXPECT_FALSE(first->IsActiveListener());
    const Levels turned = Hear();
    EXPECT_GT(turned.left, turned.right * 2) << "heard through the turned listener";
    other->SetActive(false);
    EXPECT_TRUE(first->IsActiveListener());
    const Levels back = Hear();
    EXPECT_GT(back.right, back.left * 2);
}

TEST_F(Listening, DistanceFadeFollowsTheMovingSource) {
    Scene* scene = Load(SceneWithSpeaker);
    GameObject* speaker = scene->Find("Speaker");
    const Levels near = Hear();
    // 25 is past maxDistance 20, so the linear fade has reached zero. At 10 the fade gives (20 -
    // 10) / (20 - 1), about 0.53, against about 0.89 at the starting distance of 3, hence a level
    // between silence and the first measurement.
    speaker->GetTransform().SetPosition({0, 0, 25});
    const Levels far = Hear();
    EXPECT_LT(far.left + far.right, 1e-4f) << "beyond the linear fade's end";
    speaker->GetTransform().SetPosition({0, 0, 10});
    const Levels mid = Hear();
    EXPECT_GT(mid.left + mid.right, 0.01f);
    EXPECT_LT(mid.left + mid.right, near.left + near.right);
}

TEST_F(Listening, ExposedParameterAtSilenceMutesTheGroupsSources) {
    Load(SceneWithSpeaker);
    const Levels loud = Hear();
    // Stops the test here if nothing is heard, because this level is the divisor of the ratio at
    // the end.
    ASSERT_GT(loud.right, 0.02f);
    // -80 dB counts as full silence: plain conversion would leave a factor of 0.0001, and the
    // exact comparisons with zero below would fail.
    ASSERT_TRUE(audio->SetParameter("SoundVolume", -80));
    const Levels muted = Hear();
    EXPECT_EQ(muted.left, 0.0f);
    EXPECT_EQ(muted.right, 0.0f);
    ASSERT_TRUE(audio->SetParameter("SoundVolume", -20));
    const Levels quiet = Hear();
    EXPECT_NEAR(quiet.right / loud.right, 0.1f, 0.02f) << "-20 dB is a tenth of the amplitude";
}

// Hear runs a frame and renders in the paused state too, so the zero shows that the pause reaches
// the mix itself.
TEST_F(Listening, PausedOutputIsSilentAndResumes) {
    Load(SceneWithSpeaker);
    ASSERT_GT(Hear().right, 0.02f);
    audio->PauseAll();
    const Levels paused = Hear();
    EXPECT_EQ(paused.left + paused.right, 0.0f);
    audio->ResumeAll();
    EXPECT_GT(Hear().right, 0.02f);
}

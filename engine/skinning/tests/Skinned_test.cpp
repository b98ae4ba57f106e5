// Skinned characters in a scene: the animator plays a model's own clips with the events written beside it,
// the skinned renderer bends the mesh on screen (desktop GL and GLES) and reports what cameras see, and
// bone attachments ride the pose.
#include "SkinnedFixture.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/skinning/BoneAttachment.h"
#include "engine/skinning/SkinnedMeshRenderer.h"

#include <cmath>
#include <vector>

namespace Engine::Skinning::Testing {
namespace {

class HalfwayRecorder : public Behaviour {
    ENGINE_BEHAVIOUR(HalfwayRecorder, Behaviour)
public:
    void Halfway(int value) { calls.push_back(value); }
    std::vector<int> calls;
};

}  // namespace
}  // namespace Engine::Skinning::Testing

ENGINE_REGISTER(Engine::Skinning::Testing::HalfwayRecorder) {
    t.Method("Halfway", &Engine::Skinning::Testing::HalfwayRecorder::Halfway);
}

namespace Engine::Skinning::Testing {
namespace {

using Animation::Animator;

constexpr const char* kEvents =
    R"({"clips": [{"clip": "Bend", "events": [{"time": 0.5, "name": "Halfway", "int": 7}]}]})";

Vector3 ArmTop(Animator& animator) {
    const int arm = animator.FindBone("Arm");
    EXPECT_GE(arm, 0);
    return Vector3(animator.GetTransform().LocalToWorld() * animator.BoneMatrices()[size_t(arm)] *
                   Vector4(0, 1, 0, 1));
}

TEST_F(SkinnedTest, TheAnimatorPlaysTheModelsClipAndItsSidecarEventFiresOnce) {
    _assets.Write("models/Bender.events.json", kEvents);
    Render::RenderWorld::Install(*_world);
    GameObject* bender =
        AddCharacter("Bender", "models/Bender.gltf", R"(, "clipEvents": "models/Bender.events.json")", false);
    ASSERT_NE(bender, nullptr);
    auto* recorder = bender->AddBehaviour<HalfwayRecorder>();
    Animator* animator = bender->GetBehaviour<Animator>();
    EXPECT_NEAR(glm::distance(ArmTop(*animator), Vector3(0, 2, 0)), 0, 1e-4f) << "the rest pose first";
    Frames(29);
    EXPECT_TRUE(recorder->calls.empty());
    Frames(1);  // 0.5 s
    EXPECT_EQ(recorder->calls, std::vector<int>{7});
    const float s45 = std::sqrt(0.5f);
    EXPECT_NEAR(glm::distance(ArmTop(*animator), Vector3(s45, 1 + s45, 0)), 0, 1e-3f);
    Frames(60);
    EXPECT_EQ(recorder->calls, std::vector<int>{7}) << "once: the clip does not loop";
    EXPECT_NEAR(glm::distance(ArmTop(*animator), Vector3(1, 1, 0)), 0, 1e-3f);
}

TEST_F(SkinnedTest, ABrokenSidecarIsRefusedWholeAndTheClipsStillPlay) {
    // The first event is fine, the second is past the clip's end: neither may fire.
    _assets.Write("models/Bender.events.json",
                  R"({"clips": [{"clip": "Bend", "events": [{"time": 0.5, "name": "Halfway", "int": 1},
                      {"time": 9, "name": "Halfway", "int": 2}]}]})");
    Render::RenderWorld::Install(*_world);
    Log::Capture capture;
    GameObject* bender =
        AddCharacter("Bender", "models/Bender.gltf", R"(, "clipEvents": "models/Bender.events.json")", false);
    ASSERT_NE(bender, nullptr);
    auto* recorder = bender->AddBehaviour<HalfwayRecorder>();
    Frames(61);
    EXPECT_TRUE(capture.Contains("models/Bender.events.json: clips[0].events[1].time: 9 is past the end"));
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_NEAR(glm::distance(ArmTop(*bender->GetBehaviour<Animator>()), Vector3(1, 1, 0)), 0, 1e-3f);
}

TEST_F(SkinnedTest, AMissingModelLeavesTheSceneRunningWithOneError) {
    Render::RenderWorld::Install(*_world);
    Log::Capture capture;
    GameObject* ghost = AddCharacter("Ghost", "models/Nothing.gltf");
    ASSERT_NE(ghost, nullptr);
    Frames(3);
    EXPECT_TRUE(capture.Contains("models/Nothing.gltf"));
    EXPECT_TRUE(ghost->GetBehaviour<Animator>()->BoneMatrices().empty());
}

TEST_F(SkinnedTest, AnAttachmentRidesItsBoneWithItsOffset) {
    Render::RenderWorld::Install(*_world);
    GameObject* bender = AddCharacter("Bender");
    ASSERT_NE(bender, nullptr);
    bender->GetTransform().SetPosition({5, 0, 0});
    GameObject* held = GameObject::Create("Gun");
    auto* attachment = held->AddBehaviour<BoneAttachment>();
    attachment->Attach("Bender", "Arm");
    // The offset is in the bone's space: 1 m along its own y is the bar's top.
    Scene* scene = LoadScene("Held", R"({"objects": [{"name": "Gun", "behaviours": [
        {"type": "Engine::Skinning::BoneAttachment", "animator": "Bender", "bone": "Arm",
         "position": [0, 1, 0], "rotation": [0, 0, 0]}]}]})");
    ASSERT_NE(scene, nullptr);
    GameObject* gun = Object(scene, "Gun");
    Frames(1);
    EXPECT_NEAR(glm::distance(held->GetTransform().Position(), Vector3(5, 1, 0)), 0, 1e-3f)
        << "the bone's root";
    Frames(59);  // 1 s: turned 90 degrees, the top at (1, 1) from the character
    EXPECT_NEAR(glm::distance(gun->GetTransform().Position(), Vector3(6, 1, 0)), 0, 1e-3f);
    // The gun's up lies along the turned arm, which now points toward +x.
    EXPECT_NEAR(glm::distance(gun->GetTransform().Up(), Vector3(1, 0, 0)), 0, 1e-3f);
}

TEST_F(SkinnedTest, AnAttachmentToAMissingBoneSaysSoOnce) {
    Render::RenderWorld::Install(*_world);
    ASSERT_NE(AddCharacter("Bender"), nullptr);
    Log::Capture capture;
    GameObject* held = GameObject::Create("Gun");
    held->AddBehaviour<BoneAttachment>()->Attach("Bender", "Tail");
    Frames(3);
    int lines = 0;
    for (const auto& line : capture.Lines())
        lines += line.text.find("bone \"Tail\": the Animator has no such bone") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(held->GetTransform().Position(), Vector3(0.0f));
}

TEST_F(SkinnedTest, UnseenCharactersSkipTheirPosesWhenTheyMay) {
    Render::RenderWorld::Install(*_world);
    AddCamera({0, 1, -6});
    GameObject* bender = AddCharacter("Bender", "models/Bender.gltf", R"(, "cullWhenUnseen": true)");
    ASSERT_NE(bender, nullptr);
    Animator* animator = bender->GetBehaviour<Animator>();
    auto* renderer = bender->GetBehaviour<SkinnedMeshRenderer>();
    Frames(2);
    EXPECT_TRUE(renderer->WasSeen());
    const std::uint64_t before = animator->PoseVersion();
    Frames(1);
    EXPECT_GT(animator->PoseVersion(), before) << "seen: posed every frame";

    bender->GetTransform().SetPosition({0, 0, -20});  // behind the camera
    Frames(2);
    EXPECT_FALSE(renderer->WasSeen());
    EXPECT_FALSE(animator->IsVisible());
    const std::uint64_t hidden = animator->PoseVersion();
    Frames(3);
    EXPECT_EQ(animator->PoseVersion(), hidden) << "unseen: no pose";
    EXPECT_GT(animator->NormalizedTime(), 0.0f) << "time goes on";

    // A camera whose mask leaves out the character's layer does not see it either.
    bender->GetTransform().SetPosition({0, 0, 0});
    for (Scene* s : _world->Scenes())
        for (size_t i = 0; i < s->RootCount(); ++i)
            if (auto* camera = s->Root(i)->GetBehaviour<Render::SceneCamera>()) camera->cullingMask = 0;
    Frames(2);
    EXPECT_FALSE(renderer->WasSeen());
}

TEST_F(SkinnedTest, TheLevelOfDetailSwitchesAtItsAuthoredDistances) {
    Render::RenderWorld& render = Render::RenderWorld::Install(*_world);
    Render::SceneCamera* camera = AddCamera({0, 1.8f, -5});
    camera->farClip = 500;
    GameObject* chain = AddCharacter("Chain", "models/Chain.gltf");
    ASSERT_NE(chain, nullptr);
    auto* renderer = chain->GetBehaviour<SkinnedMeshRenderer>();
    renderer->SetLodDistances({10, 20});
    const std::shared_ptr<const SkinnedModel> model = SkinnedModels::Find()->Get("models/Chain.gltf");
    ASSERT_TRUE(model);
    const Render::UploadedModel* uploaded = render.ModelFor(model->model, "models/Chain.gltf");
    ASSERT_EQ(uploaded->lodMeshes.at(0).at(0).size(), 2u);
    const Render::MeshHandle levels[] = {uploaded->meshes[0][0], uploaded->lodMeshes[0][0][0],
                                         uploaded->lodMeshes[0][0][1]};
    // The tube stands 3.6 m tall from the origin: its centre is 1.8 m up, level with the camera.
    struct Case {
        float distance;
        int level;
    };
    for (const Case c :
         {Case{5, 0}, Case{9.9f, 0}, Case{10.1f, 1}, Case{19.9f, 1}, Case{20.1f, 2}, Case{200, 2}}) {
        camera->GetTransform().SetPosition({0, 1.8f, -c.distance});
        Frames(1);
        EXPECT_EQ(renderer->LastLevel(), c.level) << c.distance << " m";
        ASSERT_EQ(render.LastFrame().meshes.size(), 1u);
        EXPECT_EQ(render.LastFrame().meshes[0].mesh, levels[c.level]) << c.distance << " m";
    }
}

// ---------------------------------------------------------------------------------------------- pixels

class SkinnedPixelsTest : public SkinnedTest, public ::testing::WithParamInterface<Render::GraphicsApi> {
protected:
    void SetUp() override {
        SkinnedTest::SetUp();
        auto window = Render::Testing::MakeOffscreenWindow(GetParam());
        if (!window) GTEST_SKIP() << "no GL context could be created (offscreen SDL driver)";
        _render = &Render::RenderWorld::Install(*_world, std::move(window));
    }
    Render::Image Draw(int frames = 1) {
        Frames(frames);
        return _render->GetRenderer().ReadPixels();
    }
    // The share of white pixels in columns [x0, x1) and rows [y0, y1) (rows from the top).
    static float WhiteIn(const Render::Image& image, int x0, int x1, int y0, int y1) {
        int white = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Color c = image.Pixel(x, y);
                white += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
            }
        return float(white) / float((x1 - x0) * (y1 - y0));
    }

    Render::RenderWorld* _render = nullptr;
};

TEST_P(SkinnedPixelsTest, TheBarsTopFollowsTheTurningBoneOnScreen) {
    // 160 x 120 pixels, 60 degrees high, 5 m away: about 21 pixels a metre, y = 1 on row 60, x = 0 on
    // column 80.
    AddCamera({0, 1, -5});
    ASSERT_NE(AddCharacter("Bender"), nullptr);
    const Render::Image rest = Draw(1);
    // Upright: the top half (y 1.5..1.9) stands over the centre; nothing out at x 0.6..1.
    EXPECT_GT(WhiteIn(rest, 77, 83, 42, 50), 0.9f);
    EXPECT_EQ(WhiteIn(rest, 92, 100, 57, 63), 0.0f);
    const Render::Image bent = Draw(60);
    // Bent 90 degrees toward +x (screen right): the top half lies along y = 1.
    EXPECT_EQ(WhiteIn(bent, 77, 83, 42, 50), 0.0f);
    EXPECT_GT(WhiteIn(bent, 92, 100, 57, 63), 0.9f);
    EXPECT_GT(WhiteIn(bent, 77, 83, 72, 78), 0.9f) << "the lower half stays with the root";
    EXPECT_EQ(_render->Stats().meshesDrawn, 1);
}

INSTANTIATE_TEST_SUITE_P(Api, SkinnedPixelsTest,
                         ::testing::Values(Render::GraphicsApi::OpenGL33, Render::GraphicsApi::OpenGLES30),
                         [](const auto& param) {
                             return param.param == Render::GraphicsApi::OpenGL33 ? std::string("GL")
                                                                                 : std::string("GLES");
                         });

}  // namespace
}  // namespace Engine::Skinning::Testing

#pragma once
// A world with the animation system, the skinned models and a render world (headless, or on an offscreen
// GL or GLES window), with the committed test models copied into its assets folder:
//   models/Bender.gltf  two bones, Root and Arm (1 m up), a 2 m bar whose top half follows Arm;
//                       clips "Bend" (Arm 0 -> 90 degrees about z over 1 s), "Lift", "Wave"
//   models/Chain.gltf   36 bones swaying in a 1 s clip "Sway"
// (written by tools/make_skinned_models.py). Mirrored into our axes, Bend swings the bar's top toward +x.
#include "engine/animation/behaviours/Animator.h"
#include "engine/animation/behaviours/AnimatorWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/render/tests/GlTestSupport.h"
#include "engine/skinning/SkinnedModels.h"
#include "engine/testing/WorldFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Engine::Skinning::Testing {

inline std::string ReadRepoFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One state per clip, none looping; "Bend" first.
inline constexpr const char* kBenderController = R"({"name": "Bender", "layers": [{"name": "Base",
  "default": "Bend", "states": [{"name": "Bend", "clip": "Bend"}, {"name": "Lift", "clip": "Lift"},
  {"name": "Wave", "clip": "Wave"}]}]})";

class SkinnedTest : public Engine::Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        for (const char* name : {"Bender.gltf", "Chain.gltf"}) {
            const std::string text = ReadRepoFile(std::string("engine/skinning/tests/data/") + name);
            ASSERT_FALSE(text.empty()) << "test model " << name << " missing (run from the repository root)";
            _assets.Write(std::string("models/") + name, text);
        }
        _assets.Write("anim/bender.controller.json", kBenderController);
        SkinnedModels::Install(*_world);
        _scene = _world->CreateScene("Test");
        _world->SetActiveScene(_scene);
    }

    /// An object with an Animator playing `model` (and a skinned renderer when `draw`).
    GameObject* AddCharacter(const std::string& name, const std::string& model = "models/Bender.gltf",
                             const std::string& extraFields = "", bool draw = true) {
        const std::string json = R"({"objects": [{"name": ")" + name + R"(", "behaviours": [
            {"type": "Engine::Animation::Animator", "controller": "anim/bender.controller.json",
             "model": ")" + model +
                                 "\"" + extraFields + "}" +
                                 (draw ? R"(, {"type": "Engine::Skinning::SkinnedMeshRenderer"})" : "") +
                                 "]}]}";
        Scene* added = AddScene(name + std::to_string(_count++), json);
        return added ? Object(added, name) : nullptr;
    }

    Render::SceneCamera* AddCamera(const Vector3& position, const Vector3& euler = {}) {
        GameObject* o = GameObject::Create("Camera");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        Render::SceneCamera* camera = o->AddBehaviour<Render::SceneCamera>();
        camera->backgroundColor = {0, 0, 1, 1};
        return camera;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            _world->Frame();
    }

    Scene* _scene = nullptr;
    int _count = 0;
};

}  // namespace Engine::Skinning::Testing

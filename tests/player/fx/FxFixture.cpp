/*
 * Prepares a physics world on the game's real asset folder and lets tests fill it and count what
 * is in it. SetUp has to finish first, because it points asset loading at that folder and names
 * the layers from the project file. A test then usually loads a yard from JSON text, partly
 * written by Damageable, and adds template instances to the running world. Counting looks at the
 * loaded scenes' roots.
 */
#include "FxFixture.h"

#include "app/ProjectFile.h"
#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/behaviours/PhysicsWorld.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace GameTest {

void FxFixture::SetUp() {
    WorldFixture::SetUp();
    // The cache is emptied before the root changes, so nothing loaded under an earlier root
    // answers for a path under this one.
    Engine::Assets::ClearCache();
    Engine::Assets::SetRoot(GAME_SOURCE_ASSETS);
    std::ifstream file(std::string(GAME_SOURCE_ASSETS) + "/project.json");
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const auto project = Game::ReadProjectFile(text.str(), "project.json", error);
    ASSERT_TRUE(project.has_value()) << error;
    for (const auto& [index, name] : project->layers)
        Engine::Layers::SetName(index, name);
    Engine::Physics::PhysicsWorld::Install(*_world);
}

Engine::GameObject* FxFixture::Make(const std::string& path, const Engine::Vector3& position,
                                    const Engine::Vector3& euler) {
    const Engine::Template* source = Engine::Assets::LoadTemplate(path);
    // A function that returns a value can't use ASSERT, so a failure is recorded here and the
    // caller gets null to check.
    EXPECT_NE(source, nullptr) << path;
    if (!source) return nullptr;
    Engine::GameObject* object = _world->Instantiate(*source, position, Engine::Math::Euler(euler));
    EXPECT_NE(object, nullptr) << path;
    return object;
}

// Children are not counted, and a root already marked for destruction is left out even while its
// scene still lists it.
size_t FxFixture::Count(const std::string& name) const {
    size_t n = 0;
    for (Engine::Scene* s : _world->Scenes())
        for (size_t i = 0; i < s->RootCount(); ++i)
            n += s->Root(i)->Name() == name && !s->Root(i)->IsDestroyRequested() ? 1 : 0;
    return n;
}

Engine::Scene* FxFixture::Yard(const std::string& objects) {
    // The floor box is 1 high and centred at -0.5, so its top lies at y = 0.
    return LoadScene("Yard", R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "size": [80, 1, 80]}]})" +
                                 (objects.empty() ? "" : ", " + objects) + "]}");
}

std::string Damageable(const std::string& name, const std::string& tag, const Engine::Vector3& at, int hp) {
    // Doubled braces are literal braces to fmt. The box spans 0 to 2 above the object's position,
    // so an object at y = 0 stands on the floor.
    return fmt::format(R"({{"name": "{}", "tag": "{}", "position": [{}, {}, {}], "behaviours": [
        {{"type": "HealthController", "_initSelf": true, "_startHp": {}}}, {{"type": "DamageHandler"}},
        {{"type": "Engine::Physics::BoxCollider", "center": [0, 1, 0], "size": [0.8, 2, 0.8]}}]}})",
                       name, tag, at.x, at.y, at.z, hp);
}

}  // namespace GameTest

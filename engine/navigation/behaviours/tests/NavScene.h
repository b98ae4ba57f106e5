#pragma once
// Scenes the navigation behaviour tests run on, authored as JSON text like the game's scene files:
// a 50 x 50 m floor (top at y = 0) with a 6 x 6 x 2 m box in the middle, and a surface baking them.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "engine/navigation/behaviours/NavMeshSurface.h"
#include "engine/navigation/behaviours/NavigationWorld.h"
#include "engine/testing/SceneText.h"
#include "engine/testing/WorldFixture.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <string>

namespace Engine::Navigation::Testing {

using Engine::Testing::TempFolder;

inline constexpr float BoxHalf = 3.0f;

inline std::string Surface(const std::string& fields = "") {
    return R"({"id": "nav", "name": "Navigation", "behaviours": [{"type": "Engine::Navigation::NavMeshSurface",
               "id": "surface")" +
           (fields.empty() ? "" : ", " + fields) + "}]}";
}

inline std::string Box(const std::string& name, const std::string& position, const std::string& size,
                       const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": )" + position + (extra.empty() ? "" : ", " + extra) +
           R"(, "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": )" + size + "}]}";
}

inline std::string Floor() {
    return Box("Floor", "[0, -0.1, 0]", "[50, 0.2, 50]");
}

inline std::string Obstacle(const std::string& position = "[0, 1, 0]") {
    return Box("Obstacle", position, "[6, 2, 6]");
}

inline std::string Agent(const std::string& name, const std::string& position,
                         const std::string& fields = "") {
    return R"({"name": ")" + name + R"(", "position": )" + position +
           R"(, "behaviours": [{"type": "Engine::Navigation::NavMeshAgent")" +
           (fields.empty() ? "" : ", " + fields) + "}]}";
}

using Engine::Testing::SceneOf;

inline std::string ArenaScene(std::initializer_list<std::string> more = {}) {
    std::string text = R"({"objects": [)" + Surface() + ", " + Floor() + ", " + Obstacle();
    for (const std::string& o : more)
        text += ", " + o;
    return text + "]}";
}

inline float Horizontal(const Vector3& a, const Vector3& b) {
    return glm::distance(Vector2(a.x, a.z), Vector2(b.x, b.z));
}

/// True when the segment a-b comes within `margin` of the box footprint (checked every 5 cm).
inline bool CrossesBox(const Vector3& a, const Vector3& b, float margin, const Vector3& center = Vector3(0)) {
    const float length = glm::distance(a, b);
    const int steps = std::max(1, static_cast<int>(length / 0.05f));
    for (int i = 0; i <= steps; ++i) {
        const Vector3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)) - center;
        if (std::abs(p.x) < BoxHalf + margin && std::abs(p.z) < BoxHalf + margin) return true;
    }
    return false;
}

/// The test kit's bare world with navigation caching into a folder of its own.
class NavSceneTest : public Engine::Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        navigation =
            &NavigationWorld::Install(*_world, {.cacheFolder = _cache.Path(), .minBuildSecondsToCache = 0.0});
    }

    /// Loads a scene beside the active one.
    Scene* Load(const std::string& json, const std::string& name = "Arena") { return AddScene(name, json); }

    template <class T>
    T* Find(Scene* scene, const std::string& path) {
        GameObject* o = Object(scene, path);
        return o ? o->GetBehaviour<T>() : nullptr;
    }

    TempFolder _cache{"nav-cache"};
    NavigationWorld* navigation = nullptr;
};

}  // namespace Engine::Navigation::Testing

#pragma once
// The test kit's bare world with physics, a character whose input the test sets, and helpers to find what
// a weapon created.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/testing/WorldFixture.h"
#include "engine/weaponkit/KitInterfaces.h"

#include <string>
#include <vector>

namespace Engine::Kit::Test {

/// Stands in for the arms-and-gun character: input and states are whatever the test sets.
class TestCharacter : public CharacterBehaviour {
    ENGINE_BEHAVIOUR(TestCharacter, CharacterBehaviour)
public:
    int GetShotsFired() const override { return 0; }
    bool IsLowered() const override { return false; }
    Render::SceneCamera* GetCameraWorld() const override { return camera; }
    Render::SceneCamera* GetCameraDepth() const override { return nullptr; }
    InventoryBehaviour* GetInventory() const override { return nullptr; }
    int GetGrenadesCurrent() const override { return 0; }
    int GetGrenadesTotal() const override { return 0; }
    bool IsRunning() const override { return running; }
    bool IsHolstered() const override { return false; }
    bool IsCrouching() const override { return false; }
    bool IsReloading() const override { return false; }
    bool IsThrowingGrenade() const override { return false; }
    bool IsMeleeing() const override { return false; }
    bool IsAiming() const override { return aiming; }
    bool IsCursorLocked() const override { return true; }
    bool IsTutorialTextVisible() const override { return false; }
    Vector2 GetInputMovement() const override { return movement; }
    Vector2 GetInputLook() const override { return Vector2(0.0f); }
    const std::vector<Audio::ClipAsset*>& GetAudioClipsGrenadeThrow() const override { return noClips; }
    const std::vector<Audio::ClipAsset*>& GetAudioClipsMelee() const override { return noClips; }
    bool IsInspecting() const override { return false; }
    bool IsHoldingButtonFire() const override { return holdingFire; }
    void EjectCasing() override {}
    void FillAmmunition(int) override {}
    void Grenade() override {}
    void SetActiveMagazine(int) override {}
    void AnimationEndedBolt() override {}
    void AnimationEndedReload() override {}
    void AnimationEndedGrenadeThrow() override {}
    void AnimationEndedMelee() override {}
    void AnimationEndedInspect() override {}
    void AnimationEndedHolster() override {}
    void SetSlideBack(int) override {}
    void SetActiveKnife(int) override {}

    Vector2 movement{0.0f};
    bool running = false;
    bool aiming = false;
    bool holdingFire = false;
    Render::SceneCamera* camera = nullptr;
    std::vector<Audio::ClipAsset*> noClips;
};

class KitTest : public Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The scenes name the primitive colliders: naming their types here links them in.
        Physics::BoxCollider::StaticType();
        Physics::SphereCollider::StaticType();
        Physics::PhysicsWorld::Install(*_world);
    }

    /// Root objects of the active scene named `name`.
    std::vector<GameObject*> RootsNamed(const std::string& name) const {
        std::vector<GameObject*> found;
        Scene* scene = _world->ActiveScene();
        for (size_t i = 0; scene && i < scene->RootCount(); ++i)
            if (scene->Root(i)->Name() == name && !scene->Root(i)->IsDestroyRequested())
                found.push_back(scene->Root(i));
        return found;
    }
};

/// A 40 x 1 x 40 static slab whose top is at y = 0.
inline std::string Ground() {
    return R"({"name": "Ground", "position": [0, -0.5, 0], "behaviours": [
        {"type": "Engine::Physics::BoxCollider", "size": [40, 1, 40]}]})";
}

}  // namespace Engine::Kit::Test

// Kit bullets: swept through thin walls at speed, impact effects by the tag of what was hit, one impact per
// bullet, a lifetime; the grenade's throw, fuse and explosion.
#include "engine/weaponkit/Projectile.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/testing/SceneText.h"
#include "engine/weaponkit/Grenade.h"
#include "engine/weaponkit/tests/KitFixture.h"

#include <fmt/format.h>

namespace Engine::Kit::Test {

/// Counts its impacts.
class CountingBullet : public Projectile {
    ENGINE_BEHAVIOUR(CountingBullet, Projectile)
public:
    // Static because the bullet is destroyed at its hit, so the count has to outlive it. It is
    // shared between tests and must be reset before each use.
    static inline int impacts = 0;

protected:
    // Does not call the base class, yet the tests still expect an impact effect and the bullet's
    // removal, so neither may depend on this hook.
    void OnImpact(const Physics::Collision&) override { ++impacts; }
};

/// Remembers where it exploded.
class RecordingGrenade : public Grenade {
    ENGINE_BEHAVIOUR(RecordingGrenade, Grenade)
public:
    // Outlives the grenade, which is gone once it has exploded; the fixture clears it.
    static inline std::vector<Vector3> explosions;

protected:
    void OnExplode(const Vector3& position) override { explosions.push_back(position); }
};

}  // namespace Engine::Kit::Test

// The templates below name these types by their full string, so they must be registered for the
// behaviours to be created from JSON.
ENGINE_REGISTER(Engine::Kit::Test::CountingBullet) {}
ENGINE_REGISTER(Engine::Kit::Test::RecordingGrenade) {}

namespace Engine::Kit::Test {
namespace {

class ProjectileTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        CountingBullet::impacts = 0;
        RecordingGrenade::explosions.clear();
        // Each effect is a bare object with its own name, such as "Impact metal", so RootsNamed
        // can tell which one was spawned and how many.
        for (const char* name : {"metal", "flesh", "dirt"})
            _assets.Write(fmt::format("templates/{}.json", name),
                          fmt::format(R"({{"root": {{"name": "Impact {}"}}}})", name));
        // Gravity is off so that the bullet stays at y = 0 along its lane. Metal and Enemy have
        // effects of their own; other tags fall back to the dirt default.
        _assets.Write("templates/bullet.json", R"({"root": {"name": "Bullet", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "useGravity": false, "mass": 0.01},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.005},
            {"type": "Engine::Kit::Test::CountingBullet", "lifetime": 1, "impactEffectDefault": "templates/dirt.json",
             "impactEffects": [{"tag": "Metal", "effect": "templates/metal.json"},
                               {"tag": "Enemy", "effect": "templates/flesh.json"}]}]}})");
    }

    /// A 2 cm wall tagged `tag` across z = 20 in a lane of its own (earlier scenes stay loaded).
    Scene* Range(const std::string& tag) {
        // Lanes are 10 m apart and walls 4 m wide, so a bullet cannot meet the wall of an earlier
        // lane. Shoot uses the same value, so call Range first.
        lane += 10;
        return LoadScene("Test",
                         Testing::SceneOf({fmt::format(
                             R"({{"name": "Wall", "tag": "{}", "position": [{}, 0, 20], "behaviours": [
                {{"type": "Engine::Physics::BoxCollider", "size": [4, 4, 0.02]}}]}})",
                             tag, lane)}));
    }
    /// A bullet at the start of the current lane flying along +z at `speed`.
    GameObject* Shoot(float speed) {
        // The identity rotation makes the bullet's forward axis +z, toward the wall.
        GameObject* bullet = _world->Instantiate(*Assets::LoadTemplate("templates/bullet.json"),
                                                 Vector3(lane, 0, 0), Quaternion(1, 0, 0, 0));
        bullet->GetBehaviour<Projectile>()->Launch(speed);
        return bullet;
    }
    float lane = 0;
};

TEST_F(ProjectileTest, AFastBulletIsSweptSoItHitsAThinWall) {
    // At 60 frames per second even 50 m/s covers 0.83 m a frame, far more than the 2 cm wall. At
    // 1500 m/s it is 25 m, so the bullet would pass the wall at z = 20 within its first frame if
    // only its end positions were tested.
    for (float speed : {50.0f, 400.0f, 1500.0f}) {
        SCOPED_TRACE(speed);
        CountingBullet::impacts = 0;
        Range("Metal");
        // A Ref turns false once its object is destroyed, which a raw pointer could not show.
        Ref<GameObject> bullet = Shoot(speed);
        EXPECT_TRUE(bullet->GetBehaviour<Physics::Rigidbody>()->Continuous());
        _world->RunFrames(60);
        EXPECT_EQ(CountingBullet::impacts, 1);
        EXPECT_FALSE(bullet) << "removed at its hit";
        ASSERT_EQ(RootsNamed("Impact metal").size(), 1u);
    }
}

TEST_F(ProjectileTest, AGlancingHitOnAKinematicBodyCountsOnce) {
    // A monster-like kinematic ball; the bullets pass ever further off its centre, up to nearly its edge.
    for (const float offset : {0.0f, 0.3f, 0.5f, 0.58f}) {
        SCOPED_TRACE(offset);
        CountingBullet::impacts = 0;
        lane += 10;
        LoadScene("Test", Testing::SceneOf({fmt::format(
                              R"({{"name": "Monster", "tag": "Enemy", "position": [{}, 0, 6], "behaviours": [
                {{"type": "Engine::Physics::Rigidbody", "isKinematic": true}},
                {{"type": "Engine::Physics::SphereCollider", "radius": 0.6}}]}})",
                              lane - offset)}));
        Ref<GameObject> bullet = Shoot(600);
        // Half a second is less than the bullet's lifetime of 1 s, so its removal must come from
        // the hit.
        _world->RunFrames(30);
        EXPECT_EQ(CountingBullet::impacts, 1);
        EXPECT_FALSE(bullet);
        EXPECT_EQ(RootsNamed("Impact flesh").size(), 1u);
        // Clears the effects so that the next offset counts only its own; RootsNamed already skips
        // objects waiting to be destroyed.
        for (GameObject* fx : RootsNamed("Impact flesh"))
            Destroy(fx);
    }
}

TEST_F(ProjectileTest, TheImpactEffectIsChosenByTagAndFacesOutOfTheSurfaceAtTheContact) {
    // Untagged and Glass have no entry in the bullet's list, so both must get the default effect.
    const std::pair<const char*, const char*> cases[] = {{"Metal", "Impact metal"},
                                                         {"Enemy", "Impact flesh"},
                                                         {"Untagged", "Impact dirt"},
                                                         {"Glass", "Impact dirt"}};
    for (auto [tag, effect] : cases) {
        SCOPED_TRACE(tag);
        Range(tag);
        Shoot(200);
        _world->RunFrames(30);
        const std::vector<GameObject*> found = RootsNamed(effect);
        ASSERT_EQ(found.size(), 1u);
        const Transform& t = found[0]->GetTransform();
        // The wall is 0.02 thick around z = 20, so the face toward the shooter is at 19.99. A
        // forward z of -1 points against the bullet's flight.
        EXPECT_NEAR(t.Position().z, 19.99f, 0.02f);
        EXPECT_NEAR(t.Forward().z, -1.0f, 1e-3f) << "looks back toward the shooter";
    }
}

TEST_F(ProjectileTest, ABulletThatHitsNothingGoesAfterItsLifetime) {
    LoadScene("Test", Testing::SceneOf({}));
    Ref<GameObject> bullet = Shoot(10);
    // 50 frames are about 0.83 s, inside the lifetime of 1 s; the 20 after them bring it to about
    // 1.17 s. With nothing to hit, the bullet must go without counting an impact.
    _world->RunFrames(50);
    EXPECT_TRUE(bullet);
    _world->RunFrames(20);
    EXPECT_FALSE(bullet);
    EXPECT_EQ(CountingBullet::impacts, 0);
}

class GrenadeTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        RecordingGrenade::explosions.clear();
        _assets.Write("templates/boom.json", R"({"root": {"name": "Boom"}})");
        // The fuse of 1 s is 60 frames, and the blast reaches 4 m. The test's frame counts and box
        // positions are chosen around these two values.
        _assets.Write("templates/grenade.json", R"({"root": {"name": "Grenade", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "mass": 0.4},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.05},
            {"type": "Engine::Kit::Test::RecordingGrenade", "throwForce": 6, "fuseTime": 1,
             "explosionTemplate": "templates/boom.json", "explosionRadius": 4, "explosionForce": 500}]}})");
    }
};

TEST_F(GrenadeTest, IsThrownForwardAndExplodesAfterItsFusePushingOnlyWhatIsNear) {
    Scene* scene =
        LoadScene("Test", Testing::SceneOf({Ground(), R"(
        {"name": "Near", "position": [0, 0.5, 5], "behaviours": [
          {"type": "Engine::Physics::Rigidbody", "mass": 1}, {"type": "Engine::Physics::BoxCollider"}]})",
                                            R"({"name": "Far", "position": [0, 0.5, 20], "behaviours": [
          {"type": "Engine::Physics::Rigidbody", "mass": 1}, {"type": "Engine::Physics::BoxCollider"}]})"}));
    // Lets both boxes come to rest, so that movement seen later comes from the explosion.
    _world->RunFrames(10);
    // Nothing launches the grenade here: it has to throw itself once instantiated, along +z given
    // the identity rotation.
    Ref<GameObject> grenade = _world->Instantiate(*Assets::LoadTemplate("templates/grenade.json"),
                                                  Vector3(0, 1.5f, 0), Quaternion(1, 0, 0, 0));
    // Half of the fuse: the grenade must be on its way but not yet exploded.
    _world->RunFrames(30);
    ASSERT_TRUE(grenade);
    EXPECT_GT(grenade->GetTransform().Position().z, 2.0f) << "thrown along its forward axis";
    EXPECT_TRUE(RecordingGrenade::explosions.empty());
    auto* near = Get<Physics::Rigidbody>(scene, "Near");
    auto* far = Get<Physics::Rigidbody>(scene, "Far");
    const Vector3 nearBefore = near->Position();
    // Makes 70 frames since the throw, 10 past the fuse.
    _world->RunFrames(40);
    EXPECT_FALSE(grenade);
    ASSERT_EQ(RecordingGrenade::explosions.size(), 1u);
    EXPECT_EQ(RootsNamed("Boom").size(), 1u);
    _world->RunFrames(5);
    // Adds speed and distance moved, so the push is seen whether the box is still sliding or has
    // already come to rest.
    EXPECT_GT(glm::length(near->Velocity()) + glm::distance(near->Position(), nearBefore), 0.5f);
    EXPECT_LT(glm::length(far->Velocity()), 0.2f) << "out of reach";
    // Asked again after five more frames: one grenade explodes once.
    EXPECT_EQ(RecordingGrenade::explosions.size(), 1u);
}

}  // namespace
}  // namespace Engine::Kit::Test

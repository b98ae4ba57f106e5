// Frame cost of a scene with 500 swept bullets in flight against the same scene without them, timed in the
// same run and reported as a ratio. The scene: a floor, a row of thin walls the bullets end on, and a pile of
// crates beside their path.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/weaponkit/Projectile.h"

namespace {

using namespace Engine;
using Clock = std::chrono::steady_clock;

constexpr int Bullets = 500;
constexpr float BulletSpeed = 400;

void StaticBox(const Vector3& position, const Vector3& size) {
    GameObject* o = GameObject::Create("Static");
    o->GetTransform().SetPosition(position);
    o->AddBehaviour<Physics::BoxCollider>()->SetSize(size);
}

void MakeScene() {
    StaticBox({0, -0.5f, 100}, {200, 1, 400});
    for (int i = 0; i < 10; ++i)
        StaticBox({float(i) * 8 - 36, 4, 150}, {8, 8, 0.05f});
    for (int i = 0; i < 100; ++i) {
        GameObject* crate = GameObject::Create("Crate");
        crate->GetTransform().SetPosition({float(i % 10) * 1.2f - 6, 0.5f + float(i / 10) * 1.01f, 20});
        crate->AddBehaviour<Physics::Rigidbody>();
        crate->AddBehaviour<Physics::BoxCollider>();
    }
}

void Shoot(std::mt19937& random) {
    std::uniform_real_distribution<float> across(-38, 38), up(0.5f, 7.5f);
    GameObject* bullet = GameObject::Create("Bullet");
    bullet->GetTransform().SetPosition({across(random), up(random), 30});
    auto* body = bullet->AddBehaviour<Physics::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(0.01f);
    bullet->AddBehaviour<Physics::SphereCollider>()->SetRadius(0.005f);
    bullet->AddBehaviour<Kit::Projectile>()->Launch(BulletSpeed);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BulletsInFlight(benchmark::State& state) {
    World world(WorldOptions{.fixedClock = true, .seed = 7});
    Physics::PhysicsWorld::Install(world);
    world.CreateScene("Bench");
    MakeScene();
    world.RunFrames(30);
    std::mt19937 random(11);
    std::vector<Ref<GameObject>> flying;
    double without = 0, with = 0;
    for (auto _ : state) {
        // The same frames twice: once with no bullets, once with the full count kept in the air.
        for (int i = 0; i < 30; ++i) {
            const auto t0 = Clock::now();
            world.Frame();
            without += Seconds(Clock::now() - t0);
        }
        for (int i = 0; i < 30; ++i) {
            std::erase_if(flying, [](const Ref<GameObject>& b) { return !b || b->IsDestroyRequested(); });
            while (flying.size() < Bullets) {
                Shoot(random);
                flying.emplace_back(world.ActiveScene()->Root(world.ActiveScene()->RootCount() - 1));
            }
            const auto t0 = Clock::now();
            world.Frame();
            with += Seconds(Clock::now() - t0);
        }
        for (const Ref<GameObject>& b : flying)
            if (b) world.Destroy(b.Get());
        flying.clear();
        world.Frame();
    }
    const double frames = 30.0 * double(state.iterations());
    state.counters["ms_per_frame_without"] = 1000.0 * without / frames;
    state.counters["ms_per_frame_with_500_bullets"] = 1000.0 * with / frames;
    state.counters["ratio_with_to_without"] = with / without;
}
BENCHMARK(BulletsInFlight)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

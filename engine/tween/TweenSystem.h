#pragma once
// The world system that plays every tween: once per frame, in the world's Update hook (after timed
// routines, before after-frame callbacks). Add it with Tween::Install(world).
#include "engine/core/World.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::Tween {

namespace Detail {
class Node;
}

class TweenSystem final : public WorldSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// The system of the current world; null when there is none.
    static TweenSystem* Current();

    void Update() override;

    /// Top-level tweens and timelines still running or paused (those inside timelines not counted).
    size_t Count() const;
    /// Ends every tween (see Control::Kill); returns how many.
    int KillAll(bool complete = false);
    /// Ends every top-level tween bound to `target`; returns how many.
    int KillBoundTo(const Object& target, bool complete = false);

    // For the library.
    void Add(std::shared_ptr<Detail::Node> node);
    std::uint64_t NextSeed() { return ++_seeds * 0x2545F4914F6CDD1Dull; }
    World& GetWorld() const { return _world; }

private:
    std::vector<std::shared_ptr<Detail::Node>> Roots() const;

    World& _world;
    std::vector<std::shared_ptr<Detail::Node>> _roots;
    std::vector<std::shared_ptr<Detail::Node>> _incoming;  // made since the last update began
    std::uint64_t _seeds = 0;
};

}  // namespace Engine::Tween

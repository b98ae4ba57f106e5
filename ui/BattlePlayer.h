#pragma once
// What the battle's panels ask of the player. The player sits above the interface, so it implements this and
// registers itself; with no player registered the requests do nothing.
#include "engine/core/Behaviour.h"

class IBattlePlayer {
public:
    virtual ~IBattlePlayer() = default;

    /// Gets the dead player up again at the map's start.
    virtual void RevivePlayer() = 0;
    /// The next spawn hands out a firearm even when the battle starts unarmed.
    virtual void SetArmedOnSpawn(bool armed) = 0;

    /// The registered player; null when none registered or its behaviour has been destroyed.
    static IBattlePlayer* Current() { return _owner.Get() ? _player : nullptr; }
    /// `player` is a behaviour; it stays in use until it is destroyed or another registers.
    template <class T>
    static void Register(T& player) {
        _owner = static_cast<Engine::Behaviour*>(&player);
        _player = &player;
    }

private:
    static inline Engine::Ref<Engine::Behaviour> _owner;
    static inline IBattlePlayer* _player = nullptr;
};

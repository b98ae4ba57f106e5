/*
 * Ages the object each frame, scales it down near the end of its life and then removes it.
 */
#include "combat/ShrinkAway.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>

ENGINE_REGISTER(ShrinkAway) {
    t.Count("_lifetime", &ShrinkAway::_lifetime)
        .Count("_shrinkTime", &ShrinkAway::_shrinkTime)
        .Field("_visual", &ShrinkAway::_visual);
}

Engine::Transform& ShrinkAway::Shrinking() {
    return _visual ? *_visual : GetTransform();
}

void ShrinkAway::OnStart() {
    _startScale = Shrinking().LocalScale();
}

void ShrinkAway::OnFrame() {
    _age += Engine::Time::DeltaTime();
    if (_age >= _lifetime) {
        Engine::World::Current()->Destroy(&GetGameObject());
        return;
    }
    const float left = _lifetime - _age;
    // With times 3 and 0.5, age 2.75 leaves 0.25 and half the start scale. A shrink time of 0
    // never divides, as the time left is above 0 here.
    if (left < _shrinkTime) Shrinking().SetLocalScale(_startScale * std::max(left / _shrinkTime, 0.0f));
}

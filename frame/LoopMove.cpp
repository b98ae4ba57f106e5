/*
 * Starts an endless back-and-forth tween to the end point, either at start or through Play;
 * without an end point it warns and stays put.
 */
#include "frame/LoopMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/tween/Tween.h"

ENGINE_REGISTER(LoopMove) {
    t.Field("_playOnStart", &LoopMove::_playOnStart)
        .Field("_movePeriodSec", &LoopMove::_movePeriodSec)
        .Field("_endPoint", &LoopMove::_endPoint);
    t.Method("Play", &LoopMove::Play);
}

void LoopMove::OnStart() {
    if (_playOnStart) Play();
}

void LoopMove::Play() {
    Engine::Transform* endPoint = _endPoint.Get();
    if (!endPoint) {
        Engine::Log::Warning("LoopMove on '{}': no end point to move to", GetGameObject().Name());
        return;
    }
    // The period covers one way: at 1 second, a full trip there and back takes 2.
    Engine::Tween::Move(GetTransform(), endPoint->Position(), _movePeriodSec)
        .SetLoops(-1, Engine::Tween::LoopMode::Yoyo);
}

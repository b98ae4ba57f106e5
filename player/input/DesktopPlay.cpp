/*
 * Captures the pointer through a latch: a left or right click sets it during the frame, and the
 * after-frame step drops it once play is paused or the body is hidden, then applies the lock
 * state. Because the latch is dropped, resuming takes a new click.
 */
#include "player/input/DesktopPlay.h"

#include "engine/core/Cursor.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "player/character/PlayerController.h"

ENGINE_REGISTER(DesktopPlay) {}

namespace {

bool Paused() {
    // Only an exact zero is a pause; slow motion at 0.1 keeps the pointer captured.
    return Engine::Time::TimeScale() == 0.0f;
}

}  // namespace

bool DesktopPlay::BodyShown() const {
    // On the first-person player: its separate body. On a monster body: the body itself.
    const PlayerController* player = GetBehaviour<PlayerController>();
    if (!player) return GetGameObject().ActiveInHierarchy();
    const Engine::GameObject* body = player->Body();
    return body && body->ActiveInHierarchy();
}

void DesktopPlay::OnFrame() {
    Engine::Input::InputSystem* input = Engine::Input::InputSystem::Find();
    if (!input) return;
    using Engine::Input::MouseButton;
    // Clicks made in a paused game or without a body are ignored, so they cannot capture the
    // pointer later.
    if (!Paused() && BodyShown() &&
        (input->MouseButtonWentDown(MouseButton::Left) || input->MouseButtonWentDown(MouseButton::Right)))
        _engaged = true;
}

bool DesktopPlay::WantsPointer() const {
    return _engaged && !Paused() && BodyShown();
}

void DesktopPlay::OnAfterFrame() {
    // After the scene manager's own per-frame release, so a captured pointer stays captured.
    if (!WantsPointer()) _engaged = false;
    Engine::Cursor::SetLockState(WantsPointer() ? Engine::Cursor::LockState::Locked
                                                : Engine::Cursor::LockState::None);
}

void DesktopPlay::OnDisable() {
    // Dropped with the lock, so enabling again does not capture by itself.
    _engaged = false;
    Engine::Cursor::SetLockState(Engine::Cursor::LockState::None);
}

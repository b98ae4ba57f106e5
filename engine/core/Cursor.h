#pragma once
// Pointer lock state. The window layer applies it to the system pointer each frame.
namespace Engine::Cursor {

enum class LockState { None, Locked, Confined };

LockState GetLockState();
void SetLockState(LockState state);
bool Visible();
void SetVisible(bool visible);

}  // namespace Engine::Cursor

/*
 * Holds the pointer's lock state and visibility as process-wide values, initially unlocked and
 * visible; the setters only store.
 */
#include "engine/core/Cursor.h"

namespace Engine::Cursor {
namespace {
LockState gLock = LockState::None;
bool gVisible = true;
}  // namespace

LockState GetLockState() {
    return gLock;
}
void SetLockState(LockState state) {
    gLock = state;
}
bool Visible() {
    return gVisible;
}
void SetVisible(bool visible) {
    gVisible = visible;
}

}  // namespace Engine::Cursor

/*
 * Turns look input into yaw on the character and pitch on the camera. Yaw is added straight onto
 * the character's rotation, while pitch is kept as a number here and written out each frame. That
 * number is read from the camera once, in OnStart or in the first OnAfterFrame that finds both
 * objects, and afterwards the stored value replaces whatever pitch the camera holds. Both objects
 * are looked up on demand and remembered, so either may turn up after the start.
 */
#include "engine/weaponkit/look/CameraLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/weaponkit/KitInterfaces.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(Engine::Kit::CameraLook) {
    // These strings are the keys scene data uses, so renaming one breaks scenes that set it.
    t.Field("_character", &Engine::Kit::CameraLook::_character)
        .Field("_cameraTransform", &Engine::Kit::CameraLook::_cameraTransform)
        .Field("_verticalClamp", &Engine::Kit::CameraLook::_verticalClamp);
}

namespace Engine::Kit {

namespace {
/// Euler angles read back as 0..360; the clamp works on -180..180.
float Signed(float degrees) {
    // 350 becomes -10, which a clamp of -80..80 leaves alone; unconverted it would be cut to 80.
    return degrees > 180 ? degrees - 360 : degrees;
}
}  // namespace

CharacterBehaviour* CameraLook::GetCharacter() {
    if (!_character) _character = GetGameObject().GetBehaviourInParent<CharacterBehaviour>();
    return _character.Get();
}

Transform* CameraLook::CameraTransform() {
    if (!_cameraTransform)
        if (CharacterBehaviour* character = GetCharacter())
            if (Render::SceneCamera* camera = character->GetCameraWorld())
                _cameraTransform = &camera->GetTransform();
    return _cameraTransform.Get();
}

void CameraLook::OnStart() {
    if (Transform* camera = CameraTransform()) {
        _pitch = Signed(camera->LocalEulerAngles().x);
        _pitchKnown = true;
    }
}

void CameraLook::OnAfterFrame() {
    CharacterBehaviour* character = GetCharacter();
    Transform* camera = CameraTransform();
    if (!character || !camera) {
        // Logged once per spell of missing objects: the flag is cleared as soon as both are found
        // again.
        if (!_reportedMissing)
            Log::Error("CameraLook on \"{}\" has no {}; the view does not turn", GetGameObject().Path(),
                       character ? "camera to pitch" : "character above it or authored");
        _reportedMissing = true;
        return;
    }
    _reportedMissing = false;
    if (!_pitchKnown) {
        _pitch = Signed(camera->LocalEulerAngles().x);
        _pitchKnown = true;
    }

    const Vector2 raw = character->IsCursorLocked() ? character->GetInputLook() : Vector2{0, 0};
    const Vector2 look = ShapeInput(raw);
    const float dt = Time::DeltaTime();
    // A NaN would stay in _pitch for good, because each frame's pitch builds on the last one.
    if (!std::isfinite(look.x) || !std::isfinite(look.y)) return;

    character->GetTransform().Rotate(Math::Up(), look.x * dt, Space::World);

    // The clamp may be authored in either order, but std::clamp needs low <= high.
    const float low = std::min(_verticalClamp.x, _verticalClamp.y);
    const float high = std::max(_verticalClamp.x, _verticalClamp.y);
    // Subtracted because positive input looks up while positive pitch looks down: from 10, an
    // input of 30 over 0.1 s gives 7.
    _pitch = std::clamp(_pitch - look.y * dt, low, high);
    Vector3 euler = camera->LocalEulerAngles();
    euler.x = _pitch;
    camera->SetLocalEulerAngles(euler);
}

}  // namespace Engine::Kit

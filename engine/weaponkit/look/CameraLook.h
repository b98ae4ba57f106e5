#pragma once
// First-person look: after each frame the character's look input (degrees per second, zero while its
// cursor is not locked) turns the character's object about the vertical axis and tilts the camera up and
// down within a vertical clamp. Subclasses reshape the input (sensitivity curves) by overriding ShapeInput.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Engine::Kit {

class CharacterBehaviour;

class CameraLook : public Behaviour {
    ENGINE_BEHAVIOUR(CameraLook, Behaviour)
public:
    void OnStart() override;
    void OnAfterFrame() override;

    /// The camera's pitch now, degrees, inside the clamp (positive looks down).
    float Pitch() const { return _pitch; }
    CharacterBehaviour* GetCharacter();

protected:
    /// The look input of this frame as the character reports it; returns degrees per second (x: yaw,
    /// y: up). The kit passes it through unchanged.
    virtual Vector2 ShapeInput(Vector2 input) { return input; }

private:
    Transform* CameraTransform();

    /// The character whose input is read and whose object turns; none: the first one above this object.
    Ref<CharacterBehaviour> _character;
    /// What pitches; none: the character's world camera.
    Ref<Transform> _cameraTransform;
    /// Lowest and highest pitch, degrees (negative looks up).
    Vector2 _verticalClamp{-80, 80};

    float _pitch = 0;
    bool _pitchKnown = false;
    bool _reportedMissing = false;
};

}  // namespace Engine::Kit

#pragma once
// Keeps its object at a bone of a skinned Animator (a weapon in the hand), placed after the animation
// update of each frame so it rides the pose drawn that frame. The offset is in the bone's space.
//
//   {"type": "Engine::Skinning::BoneAttachment", "animator": "Arms", "bone": "hand_r",
//    "position": [0, 0.05, 0.1], "rotation": [0, 90, 0]}
//
// "animator" is the path of the object holding the Animator, looked for below each of the attachment's
// parents from the nearest up, then from the scenes' roots; empty, the nearest Animator above the object.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>

namespace Engine::Animation {
class Animator;
}

namespace Engine::Skinning {

class BoneAttachment : public Behaviour {
    ENGINE_BEHAVIOUR(BoneAttachment, Behaviour)
public:
    void OnAfterFrame() override;

    /// Moves the object onto its bone now (done every frame after the animation update).
    void Follow();
    /// Attaches to another bone or animator path (looked up again on the next Follow).
    void Attach(std::string animatorPath, std::string bone);

private:
    bool Resolve();

    std::string _animatorPath;
    std::string _bone;
    Vector3 _position{0.0f};
    Quaternion _rotation{1, 0, 0, 0};

    Ref<Animation::Animator> _animator;
    int _boneIndex = -1;
    bool _resolved = false;
    bool _warned = false;
};

}  // namespace Engine::Skinning

/*
 * Places an object at a bone of an animated model, once per frame after the animation update.
 * Follow asks Resolve for the Animator and bone index, then builds a world position and rotation
 * from the Animator's placement, the bone's matrix and the offset. Resolve keeps what it found,
 * and after a failure it logs one error and stays failed until Attach clears the flags.
 */
#include "engine/skinning/BoneAttachment.h"

#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

ENGINE_REGISTER(Engine::Skinning::BoneAttachment) {
    using B = Engine::Skinning::BoneAttachment;
    t.Field("animator", &B::_animatorPath)
        .Field("bone", &B::_bone)
        .Field("position", &B::_position)
        .Field("rotation", &B::_rotation);
}

namespace Engine::Skinning {

void BoneAttachment::Attach(std::string animatorPath, std::string bone) {
    _animatorPath = std::move(animatorPath);
    _bone = std::move(bone);
    // Clearing `_resolved` forces a new lookup, and clearing `_warned` lets a failure of the new
    // target be logged; with both left set, Resolve would keep returning false.
    _resolved = false;
    _warned = false;
}

// A failed lookup is not repeated each frame, so an Animator added later is found only after
// Attach. If a lookup succeeded but `_animator` has since become null, the search runs again.
bool BoneAttachment::Resolve() {
    if (_resolved && _animator && _boneIndex >= 0) return true;
    if (_resolved && _warned) return false;
    _resolved = true;
    _animator = nullptr;
    _boneIndex = -1;
    GameObject& self = GetGameObject();
    Animation::Animator* animator = nullptr;
    if (_animatorPath.empty()) {
        animator = self.GetBehaviourInParent<Animation::Animator>();
    } else {
        // An object that matches the path but has no Animator does not end the search; the climb
        // goes on to the next parent.
        for (const GameObject* up = self.Parent(); up && !animator; up = up->Parent())
            if (GameObject* found = up->Find(_animatorPath))
                animator = found->GetBehaviour<Animation::Animator>();
        if (!animator && World::Current())
            for (Scene* scene : World::Current()->Scenes())
                for (size_t i = 0; i < scene->RootCount() && !animator; ++i) {
                    GameObject* root = scene->Root(i);
                    const std::string_view path = _animatorPath;
                    // The first path segment must be the root's own name and the rest is looked up
                    // below it: "Player/Arms" needs a root "Player" and then finds "Arms" under
                    // it. Without a slash the root itself is the target.
                    const size_t slash = path.find('/');
                    if (root->Name() != path.substr(0, slash)) continue;
                    GameObject* found =
                        slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
                    if (found) animator = found->GetBehaviour<Animation::Animator>();
                }
    }
    const char* why = nullptr;
    // The order matters, since each test relies on the ones before it; the last also stores the
    // bone index.
    if (!animator)
        why = "no Animator there";
    else if (!animator->GetSkeleton() || animator->ModelPath().empty())
        why = "the Animator has no skinned model";
    else if ((_boneIndex = animator->FindBone(_bone)) < 0)
        why = "the Animator has no such bone";
    if (why) {
        if (!_warned)
            Log::Error("{}: BoneAttachment: animator \"{}\" bone \"{}\": {}", self.Path(), _animatorPath,
                       _bone, why);
        _warned = true;
        return false;
    }
    _animator = animator;
    return true;
}

void BoneAttachment::OnAfterFrame() {
    Follow();
}

void BoneAttachment::Follow() {
    if (!Resolve()) return;
    Animation::Animator& animator = *_animator;
    const std::span<const Matrix4> bones = animator.BoneMatrices();
    // With no matrix for this bone yet, the object keeps its present placement for this frame.
    if (size_t(_boneIndex) >= bones.size()) return;
    const Matrix4 at = animator.GetTransform().LocalToWorld() * bones[size_t(_boneIndex)];
    const Vector3 position = Vector3(at * Vector4(_position, 1.0f));
    // Normalising the axes takes scale out of the rotation, as quat_cast needs a pure rotation.
    // The position above does use the scale: at scale 2, an offset of 0.05 moves the object 0.1.
    const glm::mat3 basis(glm::normalize(Vector3(at[0])), glm::normalize(Vector3(at[1])),
                          glm::normalize(Vector3(at[2])));
    GetTransform().SetPositionAndRotation(position, glm::normalize(glm::quat_cast(basis) * _rotation));
}

}  // namespace Engine::Skinning

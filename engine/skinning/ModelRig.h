#pragma once
// A skinned glTF model as animation data: the skeleton its first skin moves and its animations as clips.
//
// Bones are the skin's joints and the nodes above them (an armature node's own transform counts too), in
// an order where a parent comes first, named as their nodes; each rests at its node's transform. A bone
// whose node has no name is called "#<node index>", and a name used twice gets "#<node index>" after it,
// so every bone can be addressed. Animations become clips of the same name and length (no loop: states
// loop them); channels on nodes that are not bones are dropped. Step and linear keys stay as they are;
// cubic-spline keys are sampled into linear keys (kCubicSamplesPerSecond), which the eye cannot tell
// apart at that rate.
#include "engine/animation/Clip.h"
#include "engine/render/Model.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Engine::Skinning {

inline constexpr float kCubicSamplesPerSecond = 60.0f;

struct ModelRigData {
    Animation::Skeleton skeleton;
    std::vector<Animation::Clip> clips;
    std::vector<int> nodeBones;  // per model node: its bone, or -1
};

/// Null (after an error line naming `file`) when the model has no usable skin.
std::optional<ModelRigData> RigFromModel(const Render::Model& model, std::string_view file);

/// The animation's channels as a clip over `skeleton` (node -> bone through `nodeBones`).
Animation::Clip ClipFromAnimation(const Render::Model& model, const Render::ModelAnimation& animation,
                                  const Animation::Skeleton& skeleton, const std::vector<int>& nodeBones);

}  // namespace Engine::Skinning

#pragma once
// Draws the skinned meshes of the model its object's Animator plays ("model"), bent by the animator's
// current pose, at the object's transform (a skinned node's own placement does not count, as glTF has it).
// Layers and cameras' culling masks apply as for every visual. Each frame it tells the animator whether a
// camera saw the character (its bounds through every bone against each camera's view), so an animator with
// "cullWhenUnseen" skips the poses of characters nobody sees.
//
// Levels of detail: meshes imported with simplified levels (every skinned mesh has them) switch to level
// i + 1 from "lodDistances"[i] metres on (distance from the nearest camera that sees it to the bounds'
// centre); without distances the full mesh is always drawn.
//
//   {"type": "Engine::Skinning::SkinnedMeshRenderer", "lodDistances": [12, 30]}
#include "engine/render/Model.h"
#include "engine/render/behaviours/Visual.h"

#include <vector>

namespace Engine::Animation {
class Animator;
}

namespace Engine::Skinning {

class SkinnedMeshRenderer : public Render::Visual {
    ENGINE_BEHAVIOUR(SkinnedMeshRenderer, Render::Visual)
public:
    bool SetColor(std::string_view property, const Color& color) override;
    void AddToFrame(Render::RenderWorld& world, Render::Frame& frame) override;

    /// The level of detail drawn in the last frame (0: the full mesh), and whether a camera saw it.
    int LastLevel() const { return _lastLevel; }
    bool WasSeen() const { return _seen; }

    const std::vector<float>& LodDistances() const { return _lodDistances; }
    void SetLodDistances(std::vector<float> distances) { _lodDistances = std::move(distances); }

private:
    int LevelAt(float distance) const;

    std::vector<float> _lodDistances;
    Color _tint{1, 1, 1, 1};
    std::vector<Matrix4> _palette;
    int _lastLevel = 0;
    bool _seen = false;
    bool _warned = false;
};

}  // namespace Engine::Skinning

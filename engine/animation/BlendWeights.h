#pragma once
// The weights of a blend tree's children for an input, one per child, summing to 1.
#include "engine/core/Math.h"

#include <vector>

namespace Engine::Animation {

/// Children on a line: the two neighbours of `x` share it linearly; beyond the ends the end child has it all.
void Weights1D(const std::vector<float>& thresholds, float x, std::vector<float>& out);

/// Children at distinct directions, perhaps one at the centre: the input is split between the two
/// directions around it and the centre (the triangle's barycentric weights); past the outer edge the two
/// directions share it alone.
void WeightsSimpleDirectional(const std::vector<Vector2>& positions, Vector2 input, std::vector<float>& out);

/// Children anywhere, several per direction at different speeds: gradient bands in polar space (angle
/// weighted twice as much as speed), with plain Cartesian bands for pairs involving the centre. Each child
/// takes the smallest of its bands against the others, then the weights are normalised.
void WeightsFreeformDirectional(const std::vector<Vector2>& positions, Vector2 input,
                                std::vector<float>& out);

/// What freeform weights need of the children alone, worked out once per tree rather than every update.
struct FreeformLayout {
    std::vector<Vector2> positions;
    std::vector<float> lengths, angles;  // per child
    std::vector<Vector2> edges;          // per ordered pair (i, j): polar or Cartesian band direction
    std::vector<float> edgeSquared;      // its squared length
};
FreeformLayout MakeFreeformLayout(const std::vector<Vector2>& positions);
void WeightsFreeformDirectional(const FreeformLayout& layout, Vector2 input, std::vector<float>& out);

}  // namespace Engine::Animation

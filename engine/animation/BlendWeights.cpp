/*
 * Turns an input value or 2D point into one weight per blend child, for children on a line, at
 * distinct directions, or at several speeds per direction. The weight functions first reset the
 * output to one zero per child, so a vector can be reused. Freeform blending runs in two stages:
 * pairwise geometry goes into a layout, then each input is measured against it. The 2D paths share
 * a helper that rescales the weights or, with nothing to rescale, picks the nearest child.
 */
#include "engine/animation/BlendWeights.h"

#include <algorithm>
#include <cmath>

namespace Engine::Animation {
namespace {

// A position shorter than this counts as the centre, where atan2 gives no useful direction. The
// layout and the freeform weights must share the limit.
constexpr float kCentre = 1e-5f;
// How much an angle counts against a difference in speed in freeform bands.
constexpr float kAngleWeight = 2.0f;

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}
float SignedAngle(Vector2 from, Vector2 to) {
    return std::atan2(Cross(from, to), glm::dot(from, to));
}

// When nothing got any weight (a degenerate layout), the nearest child takes it all.
void NormaliseOrNearest(const std::vector<Vector2>& positions, Vector2 input, std::vector<float>& out) {
    float sum = 0;
    for (float w : out)
        sum += w;
    if (sum > 1e-6f) {
        for (float& w : out)
            w /= sum;
        return;
    }
    size_t nearest = 0;
    for (size_t i = 1; i < positions.size(); ++i)
        if (glm::length(positions[i] - input) < glm::length(positions[nearest] - input)) nearest = i;
    std::fill(out.begin(), out.end(), 0.0f);
    if (!out.empty()) out[nearest] = 1;
}

}  // namespace

void Weights1D(const std::vector<float>& thresholds, float x, std::vector<float>& out) {
    out.assign(thresholds.size(), 0.0f);
    if (thresholds.empty()) return;
    // The thresholds need not be sorted. Both searches keep the first of equal thresholds, so an x
    // exactly on one gives the same index twice and returns early; past that, lo < x < hi and the
    // division is never by zero.
    int below = -1, above = -1;
    for (size_t i = 0; i < thresholds.size(); ++i) {
        if (thresholds[i] <= x && (below < 0 || thresholds[i] > thresholds[size_t(below)])) below = int(i);
        if (thresholds[i] >= x && (above < 0 || thresholds[i] < thresholds[size_t(above)])) above = int(i);
    }
    if (below < 0 || above < 0 || below == above) {
        out[size_t(below >= 0 ? below : above)] = 1;
        return;
    }
    const float lo = thresholds[size_t(below)], hi = thresholds[size_t(above)];
    // Thresholds 0, 2 and 6 with x = 3 give t = 0.25, so the weights are 0, 0.75 and 0.25.
    const float t = (x - lo) / (hi - lo);
    out[size_t(below)] = 1 - t;
    out[size_t(above)] = t;
}

void WeightsSimpleDirectional(const std::vector<Vector2>& positions, Vector2 input, std::vector<float>& out) {
    out.assign(positions.size(), 0.0f);
    if (positions.empty()) return;
    int centre = -1;
    std::vector<size_t> around;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (glm::length(positions[i]) < kCentre)
            centre = int(i);
        else
            around.push_back(i);
    }
    // The pair search below needs at least one direction, as it reads the back and front of the
    // list.
    if (glm::length(input) < kCentre || around.empty()) {
        if (centre >= 0)
            out[size_t(centre)] = 1;
        else
            NormaliseOrNearest(positions, input, out);
        return;
    }
    const auto angle = [&](size_t i) { return std::atan2(positions[i].y, positions[i].x); };
    std::sort(around.begin(), around.end(), [&](size_t a, size_t b) { return angle(a) < angle(b); });
    // The pair of neighbouring directions whose wedge holds the input (the last pair wraps round).
    const float inputAngle = std::atan2(input.y, input.x);
    // The last and first directions stand for the wedge across the ±pi seam; the loop replaces
    // them only when a wedge within the sorted range holds the input.
    size_t a = around.back(), b = around.front();
    for (size_t k = 0; k + 1 < around.size(); ++k)
        if (inputAngle >= angle(around[k]) && inputAngle < angle(around[k + 1])) {
            a = around[k];
            b = around[k + 1];
        }
    float wa = 0, wb = 0;
    // Sorting by angle makes det positive for a wedge under half a turn. With a = (1, 0), b = (0,
    // 1) and input (0.25, 0.5), det is 1, wa 0.25 and wb 0.5, which leaves 0.25 for a centre
    // child.
    const float det = Cross(positions[a], positions[b]);
    if (around.size() >= 2 && det > 1e-6f) {
        // input = wa·a + wb·b, both weights non-negative inside a wedge narrower than half a turn.
        wa = Cross(input, positions[b]) / det;
        wb = Cross(positions[a], input) / det;
    }
    // det is tested again because a skipped solve leaves both weights at 0, which would pass the
    // sign tests.
    if (!(wa >= 0 && wb >= 0 && det > 1e-6f)) {
        // A wedge of half a turn or more (or a single direction): project onto the nearer direction.
        const auto along = [&](size_t i) {
            return glm::dot(input, positions[i]) / glm::dot(positions[i], positions[i]);
        };
        const size_t nearer = along(a) >= along(b) ? a : b;
        wa = nearer == a ? std::max(0.0f, along(a)) : 0;
        wb = nearer == b ? std::max(0.0f, along(b)) : 0;
    }
    const float sum = wa + wb;
    // Without a centre child nothing can take the remainder, so a sum below 1 is scaled up just as
    // a sum above 1 is scaled down.
    if (sum > 1 || centre < 0) {
        if (sum <= 1e-6f) {
            NormaliseOrNearest(positions, input, out);
            return;
        }
        wa /= sum;
        wb /= sum;
    } else {
        out[size_t(centre)] = 1 - sum;
    }
    out[a] += wa;
    out[b] += wb;
}

FreeformLayout MakeFreeformLayout(const std::vector<Vector2>& positions) {
    FreeformLayout layout;
    const size_t n = positions.size();
    layout.positions = positions;
    for (const Vector2 p : positions) {
        layout.lengths.push_back(glm::length(p));
        layout.angles.push_back(std::atan2(p.y, p.x));
    }
    layout.edges.resize(n * n);
    layout.edgeSquared.resize(n * n, 1);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            const float li = layout.lengths[i], lj = layout.lengths[j];
            Vector2 edge;
            if (li < kCentre || lj < kCentre)
                edge = positions[j] - positions[i];
            else
                edge = {(lj - li) / ((li + lj) / 2), SignedAngle(positions[i], positions[j]) * kAngleWeight};
            layout.edges[i * n + j] = edge;
            // The floor keeps the later division defined when two children coincide; their edge is
            // then zero, so neither limits the other.
            layout.edgeSquared[i * n + j] = std::max(glm::dot(edge, edge), 1e-12f);
        }
    return layout;
}

void WeightsFreeformDirectional(const FreeformLayout& layout, Vector2 input, std::vector<float>& out) {
    const size_t n = layout.positions.size();
    out.assign(n, 0.0f);
    const float inputLength = glm::length(input);
    const float inputAngle = std::atan2(input.y, input.x);
    for (size_t i = 0; i < n; ++i) {
        const float li = layout.lengths[i];
        // The input's angle from this child, wrapped into -pi..pi.
        float toInput = 0;
        // Two atan2 angles differ by at most a full turn, so one correction is enough: -3 minus 3
        // is -6, which becomes about 0.28. At the centre the angle counts as 0.
        if (inputLength >= kCentre && li >= kCentre) {
            toInput = inputAngle - layout.angles[i];
            if (toInput > glm::pi<float>()) toInput -= glm::two_pi<float>();
            if (toInput < -glm::pi<float>()) toInput += glm::two_pi<float>();
        }
        float weight = 1;
        for (size_t j = 0; j < n && weight > 0; ++j) {
            if (j == i) continue;
            const Vector2 edge = layout.edges[i * n + j];
            Vector2 reach;
            // This choice of space must match the one in MakeFreeformLayout, since reach is
            // projected onto the edge stored there.
            if (li < kCentre || layout.lengths[j] < kCentre)
                reach = input - layout.positions[i];
            else
                reach = {(inputLength - li) / ((li + layout.lengths[j]) / 2), toInput * kAngleWeight};
            // h falls linearly from 1 at child i to 0 at child j. For speeds 1 and 3 in one
            // direction, an input of speed 2 has reach 0.5 along an edge of 1, so h is 0.5.
            const float h = 1 - glm::dot(reach, edge) / layout.edgeSquared[i * n + j];
            weight = std::min(weight, std::clamp(h, 0.0f, 1.0f));
        }
        out[i] = weight;
    }
    NormaliseOrNearest(layout.positions, input, out);
}

void WeightsFreeformDirectional(const std::vector<Vector2>& positions, Vector2 input,
                                std::vector<float>& out) {
    WeightsFreeformDirectional(MakeFreeformLayout(positions), input, out);
}

}  // namespace Engine::Animation

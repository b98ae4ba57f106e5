#include "engine/render/Billboards.h"

#include <algorithm>
#include <cmath>

namespace Engine::Render {

namespace {

// Quad with corners given clockwise from the top-left as the viewer sees it.
void AppendQuad(GeometryStream& out, const Vector3 corners[4], const Vector2 uvs[4], const Color& color,
                const Vector3& normal) {
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    for (int i = 0; i < 4; ++i)
        out.vertices.push_back({corners[i], normal, uvs[i], color});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void RotateAxes(float degrees, const Vector3& right, const Vector3& up, Vector3& outRight, Vector3& outUp) {
    if (degrees == 0.0f) {
        outRight = right;
        outUp = up;
        return;
    }
    const float a = degrees * Math::Deg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    // Counter-clockwise as the viewer sees it.
    outRight = right * c + up * s;
    outUp = up * c - right * s;
}

}  // namespace

ViewBasis ViewBasis::Of(const Camera& camera) {
    const Quaternion q = glm::normalize(camera.rotation);
    return {camera.position, q * Vector3(1, 0, 0), q * Vector3(0, 1, 0), q * Vector3(0, 0, 1)};
}

void AppendSprite(GeometryStream& out, const Sprite& sprite, const ViewBasis& view) {
    Vector3 right = view.right, up = view.up, forward = view.forward;
    if (sprite.upright) {
        up = {0, 1, 0};
        Vector3 flat(view.forward.x, 0.0f, view.forward.z);
        if (glm::dot(flat, flat) < 1e-10f)
            flat = Vector3(view.up.x, 0.0f, view.up.z);  // looking straight down
        forward = Math::Normalized(flat);
        if (forward == Vector3(0.0f)) forward = {0, 0, 1};
        right = glm::cross(up, forward);
    }
    Vector3 r, u;
    RotateAxes(sprite.rotation, right, up, r, u);
    const float x0 = -sprite.pivot.x * sprite.size.x, x1 = (1.0f - sprite.pivot.x) * sprite.size.x;
    const float y0 = -sprite.pivot.y * sprite.size.y, y1 = (1.0f - sprite.pivot.y) * sprite.size.y;
    const Vector3& p = sprite.position;
    const Vector3 corners[4] = {p + r * x0 + u * y1, p + r * x1 + u * y1, p + r * x1 + u * y0,
                                p + r * x0 + u * y0};
    const Vector4& q = sprite.uvRect;
    const Vector2 uvs[4] = {{q.x, q.y}, {q.x + q.z, q.y}, {q.x + q.z, q.y + q.w}, {q.x, q.y + q.w}};
    AppendQuad(out, corners, uvs, sprite.color, -forward);
}

void SpriteBoundingSphere(const Sprite& sprite, Vector3& center, float& radius) {
    // The pivot may sit anywhere on the image: the farthest corner bounds every orientation.
    const float dx = std::max(sprite.pivot.x, 1.0f - sprite.pivot.x) * std::fabs(sprite.size.x);
    const float dy = std::max(sprite.pivot.y, 1.0f - sprite.pivot.y) * std::fabs(sprite.size.y);
    center = sprite.position;
    radius = std::sqrt(dx * dx + dy * dy);
}

void AppendLine(GeometryStream& out, const Line& line, const ViewBasis& view) {
    std::vector<Vector3> world;
    world.reserve(line.points.size());
    for (const Vector3& p : line.points) {
        const Vector3 w = Vector3(line.transform * Vector4(p, 1.0f));
        if (world.empty() || glm::distance(world.back(), w) > 1e-6f) world.push_back(w);
    }
    if (world.size() < 2) return;

    float total = 0.0f;
    for (size_t i = 1; i < world.size(); ++i)
        total += glm::distance(world[i - 1], world[i]);
    const float half = line.width * 0.5f;
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    float travelled = 0.0f;
    for (size_t i = 0; i < world.size(); ++i) {
        if (i > 0) travelled += glm::distance(world[i - 1], world[i]);
        const Vector3 prev = world[i > 0 ? i - 1 : i];
        const Vector3 next = world[i + 1 < world.size() ? i + 1 : i];
        const Vector3 tangent = Math::Normalized(next - prev);
        const Vector3 toCamera = Math::Normalized(view.position - world[i]);
        Vector3 side = glm::cross(tangent, toCamera);
        if (glm::dot(side, side) < 1e-10f) side = glm::cross(tangent, view.up);  // seen end-on
        side = Math::Normalized(side) * half;
        const float u = (total > 0 ? travelled / total : 0.0f) * line.textureScale.x + line.textureOffset.x;
        const float v0 = line.textureOffset.y, v1 = line.textureScale.y + line.textureOffset.y;
        out.vertices.push_back({world[i] + side, toCamera, {u, v0}, line.color});
        out.vertices.push_back({world[i] - side, toCamera, {u, v1}, line.color});
    }
    for (uint32_t i = 0; i + 1 < world.size(); ++i) {
        const uint32_t a = base + 2 * i;
        out.indices.insert(out.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
}

void AppendParticles(GeometryStream& out, std::span<const Particle> particles, const ViewBasis& view,
                     std::vector<uint32_t>& order) {
    order.resize(particles.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return glm::dot(particles[a].position - view.position, view.forward) >
               glm::dot(particles[b].position - view.position, view.forward);
    });
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (uint32_t i : order) {
        const Particle& p = particles[i];
        Vector3 r, u;
        RotateAxes(p.rotation, view.right, view.up, r, u);
        const float h = p.size * 0.5f;
        const Vector3 corners[4] = {p.position + (u - r) * h, p.position + (u + r) * h,
                                    p.position + (r - u) * h, p.position - (u + r) * h};
        AppendQuad(out, corners, uvs, p.color, -view.forward);
    }
}

}  // namespace Engine::Render

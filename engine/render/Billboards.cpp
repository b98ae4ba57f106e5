/*
 * Turns sprites, lines and particles into world-space triangles that face a camera, and finds the
 * octagon that trims a sprite's clear corners. The append functions take a ViewBasis, place
 * vertices along its axes and add to the end of the same GeometryStream, so one stream can hold
 * many items. Indices are absolute within the stream, which is why the vertex count is read before
 * any vertex is pushed. OutlineOf works in image space, and AppendSprite later maps its points
 * onto the sprite's rectangle.
 */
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
    // Both triangles share the diagonal from corner 0 to corner 2. With 8 vertices already in the
    // stream the indices are 8, 9, 10 and 8, 10, 11.
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Turns the two axes within their own plane, so they keep their lengths and stay perpendicular. At
// 90 degrees the new right is the old up, and the new up is the old right negated. Zero degrees
// copies the axes exactly and skips the trigonometry.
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
    // A quaternion that has drifted from unit length would scale the axes, and with them every
    // size built on them.
    const Quaternion q = glm::normalize(camera.rotation);
    return {camera.position, q * Vector3(1, 0, 0), q * Vector3(0, 1, 0), q * Vector3(0, 0, 1)};
}

SpriteOutline OutlineOf(const Image& image) {
    SpriteOutline outline;
    if (image.Empty() || !image.Valid()) return outline;
    const int w = image.width, h = image.height;
    const size_t stride = image.format == PixelFormat::Alpha8 ? 1 : 4;
    // Alpha is the last byte of a pixel: offset 0 for Alpha8, offset 3 for the four-byte case.
    const size_t alpha = stride - 1;
    // Bounds of the pixel squares with alpha along x, y, x + y and x - y.
    int minX = w, maxX = -1, minY = h, maxY = -1;
    // The ranges start inside out, so the first pixel with alpha replaces both ends of each.
    int minS = w + h, maxS = -1, minD = w, maxD = -h;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * stride;
        for (int x = 0; x < w; ++x) {
            if (row[static_cast<size_t>(x) * stride + alpha] == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x + 1);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y + 1);
            // A pixel covers a square, so the extremes come from its corners, not from its index.
            // Pixel (3, 2) spans x + y from 5 to 7 and x - y from 0 to 2.
            minS = std::min(minS, x + y);
            maxS = std::max(maxS, x + y + 2);
            minD = std::min(minD, x - y - 1);
            maxD = std::max(maxD, x + 1 - y);
        }
    }
    // maxX is still -1 only when no pixel had alpha, and the outline then stays invalid.
    if (maxX < 0) return outline;
    // One texel of margin (a diagonal moves by sqrt 2 for that), clamped to the image.
    const float x0 = std::max(0.0f, static_cast<float>(minX) - 1.0f);
    const float x1 = std::min(static_cast<float>(w), static_cast<float>(maxX) + 1.0f);
    const float y0 = std::max(0.0f, static_cast<float>(minY) - 1.0f);
    const float y1 = std::min(static_cast<float>(h), static_cast<float>(maxY) + 1.0f);
    constexpr float kDiagonal = 1.5f;
    const float s0 = static_cast<float>(minS) - kDiagonal, s1 = static_cast<float>(maxS) + kDiagonal;
    const float d0 = static_cast<float>(minD) - kDiagonal, d1 = static_cast<float>(maxD) + kDiagonal;
    // Clockwise from the top edge's left end; a diagonal that cuts nothing leaves the bounding box's corner.
    const Vector2 corners[8] = {{s0 - y0, y0}, {d1 + y0, y0}, {x1, x1 - d1}, {x1, s1 - x1},
                                {s1 - y1, y1}, {d0 + y1, y1}, {x0, x0 - d0}, {x0, s0 - x0}};
    // Clamping makes the two ends of a diagonal that misses the box meet in one corner. For a
    // fully opaque 4 × 4 image s0 is -1.5, so the first and last points both become (0, 0). The
    // count stays at eight and the extra triangles have no area.
    for (int i = 0; i < 8; ++i) {
        const float x = std::clamp(corners[i].x, x0, x1);
        const float y = std::clamp(corners[i].y, y0, y1);
        outline.points[static_cast<size_t>(i)] = {x / static_cast<float>(w), y / static_cast<float>(h)};
    }
    outline.valid = true;
    return outline;
}

void AppendSprite(GeometryStream& out, const Sprite& sprite, const ViewBasis& view) {
    Vector3 right = view.right, up = view.up, forward = view.forward;
    if (sprite.upright) {
        up = {0, 1, 0};
        Vector3 flat(view.forward.x, 0.0f, view.forward.z);
        // The camera's forward has almost no horizontal part here, so the horizontal part of its
        // up axis gives the heading instead.
        if (glm::dot(flat, flat) < 1e-10f)
            flat = Vector3(view.up.x, 0.0f, view.up.z);  // looking straight down
        forward = Math::Normalized(flat);
        if (forward == Vector3(0.0f)) forward = {0, 0, 1};
        // This order of the cross product keeps right on the viewer's right: up (0, 1, 0) and
        // forward (0, 0, 1) give (1, 0, 0).
        right = glm::cross(up, forward);
    }
    Vector3 r, u;
    RotateAxes(sprite.rotation, right, up, r, u);
    // Offsets are measured from the pivot, which stays at the sprite's position. Pivot (0.5, 0)
    // with size (2, 3) gives x from -1 to 1 and y from 0 to 3.
    const float x0 = -sprite.pivot.x * sprite.size.x, x1 = (1.0f - sprite.pivot.x) * sprite.size.x;
    const float y0 = -sprite.pivot.y * sprite.size.y, y1 = (1.0f - sprite.pivot.y) * sprite.size.y;
    const Vector3& p = sprite.position;
    const Vector4& q = sprite.uvRect;
    // The outline is in coordinates of the whole image, so a sprite showing only a region of it
    // takes the plain quad below.
    if (sprite.outline.valid && q == Vector4(0, 0, 1, 1)) {
        // A fan over the convex outline; image v runs down from the quad's top edge.
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (const Vector2& c : sprite.outline.points) {
            const Vector3 at = p + r * (x0 + c.x * (x1 - x0)) + u * (y1 - c.y * (y1 - y0));
            out.vertices.push_back({at, -forward, c, sprite.color});
        }
        // Eight points make six triangles, all starting at the first point; i runs from 1 to 6.
        for (uint32_t i = 1; i + 1 < 8; ++i)
            out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
        return;
    }
    const Vector3 corners[4] = {p + r * x0 + u * y1, p + r * x1 + u * y1, p + r * x1 + u * y0,
                                p + r * x0 + u * y0};
    const Vector2 uvs[4] = {{q.x, q.y}, {q.x + q.z, q.y}, {q.x + q.z, q.y + q.w}, {q.x, q.y + q.w}};
    AppendQuad(out, corners, uvs, sprite.color, -forward);
}

// The centre is the pivot, because the sprite turns about it. Pivot (0.5, 0) with size (2, 3)
// gives dx = 1, dy = 3 and a radius of about 3.16. The absolute values keep the radius right for a
// mirrored sprite with a negative size.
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
        // A point that repeats the previous one is dropped, since a segment of no length has no
        // direction and adds nothing to the ribbon.
        if (world.empty() || glm::distance(world.back(), w) > 1e-6f) world.push_back(w);
    }
    if (world.size() < 2) return;

    // The whole length is needed before the first vertex, because u is the share of it travelled
    // so far. Uneven point spacing therefore does not stretch the texture.
    float total = 0.0f;
    for (size_t i = 1; i < world.size(); ++i)
        total += glm::distance(world[i - 1], world[i]);
    const float half = line.width * 0.5f;
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    float travelled = 0.0f;
    for (size_t i = 0; i < world.size(); ++i) {
        if (i > 0) travelled += glm::distance(world[i - 1], world[i]);
        // An inner point takes its direction from both neighbours, so adjoining segments share one
        // pair of vertices. At the ends the point stands in for the missing neighbour.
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
    // Point i owns vertices 2i and 2i + 1 after base, one on each side. With base 0 the first
    // segment uses 0, 2, 3 and 0, 3, 1.
    for (uint32_t i = 0; i + 1 < world.size(); ++i) {
        const uint32_t a = base + 2 * i;
        out.indices.insert(out.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
}

void AppendParticles(GeometryStream& out, std::span<const Particle> particles, const ViewBasis& view,
                     std::vector<uint32_t>& order) {
    // The particles are read-only, so indices are sorted in their place. The caller's vector is
    // overwritten on each call and keeps its capacity for the next one.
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
        // The corners lie half a size from the centre along each axis, so size is the full edge
        // length of the quad.
        const float h = p.size * 0.5f;
        const Vector3 corners[4] = {p.position + (u - r) * h, p.position + (u + r) * h,
                                    p.position + (r - u) * h, p.position - (u + r) * h};
        AppendQuad(out, corners, uvs, p.color, -view.forward);
    }
}

}  // namespace Engine::Render

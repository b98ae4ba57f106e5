#pragma once
// Camera-facing geometry built on the CPU each frame: sprites, line ribbons and particle quads, appended as
// world-space triangles to one vertex/index stream.
#include <vector>

#include "engine/render/Frame.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

namespace Engine::Render {

/// The axes a camera sees the world with.
struct ViewBasis {
    Vector3 position{0.0f};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    Vector3 forward{0, 0, 1};
    static ViewBasis Of(const Camera& camera);
};

struct GeometryStream {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

/// The octagon with sides along the image's edges and diagonals that holds every pixel with any alpha, a
/// texel wider all round so filtering never reaches past it. Invalid for an empty or fully clear image.
SpriteOutline OutlineOf(const Image& image);

/// Appends the sprite's quad (two triangles facing the camera), or its outline when it has a valid one.
void AppendSprite(GeometryStream& out, const Sprite& sprite, const ViewBasis& view);
/// Appends a ribbon through the line's points; nothing for fewer than two distinct points.
void AppendLine(GeometryStream& out, const Line& line, const ViewBasis& view);
/// Appends one quad per particle, farthest first.
void AppendParticles(GeometryStream& out, std::span<const Particle> particles, const ViewBasis& view,
                     std::vector<uint32_t>& scratchOrder);

/// A sphere that holds the sprite's quad whatever way it faces.
void SpriteBoundingSphere(const Sprite& sprite, Vector3& center, float& radius);

}  // namespace Engine::Render

/*
 * Turns an editable point list and its style fields into one Line per AddToFrame call. Points and
 * settings are copied into the frame, and the texture asset is resolved through the RenderWorld,
 * so later edits show only in the next frame built.
 */
#include "engine/render/behaviours/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/Frame.h"
#include "engine/render/behaviours/MaterialAsset.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/render/behaviours/TextureAsset.h"

ENGINE_REGISTER(Engine::Render::LineRenderer) {
    using L = Engine::Render::LineRenderer;
    t.Field("points", &L::points)
        .Field("useWorldSpace", &L::useWorldSpace)
        .Field("width", &L::width)
        .Field("color", &L::color)
        .Field("texture", &L::texture)
        .Field("textureOffset", &L::textureOffset)
        .Field("textureScale", &L::textureScale)
        .Field("blend", &L::blend);
}

namespace Engine::Render {

// Growing two points to four adds two copies of the second; a negative count empties the list.
void LineRenderer::SetPointCount(int count) {
    if (count < 0) count = 0;
    const Vector3 fill = points.empty() ? Vector3(0.0f) : points.back();
    points.resize(static_cast<size_t>(count), fill);
}

bool LineRenderer::SetPoint(int index, const Vector3& point) {
    if (index < 0 || index >= PointCount()) return false;
    points[static_cast<size_t>(index)] = point;
    return true;
}

bool LineRenderer::SetColor(std::string_view property, const Color& value) {
    if (!MaterialProperties::IsColorProperty(property)) return false;
    color = value;
    return true;
}

void LineRenderer::AddToFrame(RenderWorld& world, Frame& frame) {
    // A segment needs two ends, so shorter lists add nothing.
    if (points.size() < 2) return;
    Line& line = frame.lines.emplace_back();
    line.points = points;
    // World-space points take the identity matrix, so moving the object leaves the line where it
    // is.
    line.transform = useWorldSpace ? Matrix4(1.0f) : GetTransform().LocalToWorld();
    line.width = width;
    line.color = color;
    line.texture = world.TextureFor(texture);
    line.textureOffset = textureOffset;
    line.textureScale = textureScale;
    line.blend = blend;
    line.layers = LayerBits();
}

}  // namespace Engine::Render

#pragma once
// Static geometry a navigation surface bakes: boxes, cylinders and authored triangle lists placed on
// the scene's floor, walls and obstacles. Each shape is described in its object's local space and
// placed with the object's world transform when the surface gathers it.
#include "engine/core/Behaviour.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Navigation {

/// "<scene>: <object path>": how navigation errors name an object, so a designer finds it.
std::string DescribeObject(const GameObject& object);

/// Base of every shape: which surface kind its up-facing parts become.
class NavShape : public Behaviour {
    ENGINE_BEHAVIOUR(NavShape, Behaviour)
public:
    /// Area id (0..15) of the walkable surface on top of the shape.
    int area = WalkableArea;
    /// False: the shape only blocks (props and roofs nobody may stand on).
    bool walkable = true;

    /// The area written into the geometry, or nothing for an area id out of range.
    std::optional<AreaId> ResolvedArea() const;

    /// Appends the shape in world space. False (nothing appended, one error line) for broken data.
    bool AppendTo(NavGeometry& geometry) const;

protected:
    /// Appends the shape's triangles in local space; the caller places them.
    virtual bool AppendLocal(std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) const = 0;
};

/// A box, `size` across, centred on `center` (both local).
class NavBoxShape : public NavShape {
    ENGINE_BEHAVIOUR(NavBoxShape, NavShape)
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};

protected:
    bool AppendLocal(std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) const override;
};

/// An upright cylinder approximated by a prism of `segments` sides; `center` is its middle.
class NavCylinderShape : public NavShape {
    ENGINE_BEHAVIOUR(NavCylinderShape, NavShape)
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int segments = 12;  // 3..64

protected:
    bool AppendLocal(std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) const override;
};

/// Triangles authored as a data asset (terrain patches, ramps, odd-shaped props).
/// Winding: a triangle faces up when cross(b - a, c - a) points up.
class NavTriangleList : public DataAsset {
    ENGINE_DATA_ASSET(NavTriangleList, DataAsset)
public:
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

class NavTriangleShape : public NavShape {
    ENGINE_BEHAVIOUR(NavTriangleShape, NavShape)
public:
    NavTriangleList* triangles = nullptr;

protected:
    bool AppendLocal(std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) const override;
};

}  // namespace Engine::Navigation

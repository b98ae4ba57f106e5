/*
 * Supplies a collider with triangle-mesh shapes, loading the triangles on first use and keeping
 * them in _mesh. BuildShape shares that mesh directly at unit scale and otherwise keeps one scaled
 * copy, together with the scale it was made for.
 */
#include "engine/physics/behaviours/MeshCollider.h"

#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/PoseMath.h"
#include "engine/physics/behaviours/TriangleListAsset.h"

ENGINE_REGISTER(Engine::Physics::MeshCollider) {
    using C = Engine::Physics::MeshCollider;
    t.Field("mesh", &C::_asset).Field("model", &C::_model).Field("modelMesh", &C::_modelMesh);
}

namespace Engine::Physics {

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    _mesh = std::move(mesh);
    // The scaled copy came from the old triangles, and the scale check in BuildShape alone would
    // not notice that.
    _scaled.reset();
    ShapeChanged();
}

std::shared_ptr<const TriangleMesh> MeshCollider::Mesh() const {
    // Triangles given to SetMesh win; after SetMesh(null) the asset or model is consulted again.
    if (_mesh) return _mesh;
    if (_asset)
        _mesh = _asset->Mesh();
    else if (!_model.empty())
        _mesh = LoadModelTriangles(_model, _modelMesh);
    return _mesh;
}

bool MeshCollider::BuildShape(const Vector3& scale, Shape& out) const {
    std::shared_ptr<const TriangleMesh> mesh = Mesh();
    if (!mesh) return false;
    if (Detail::SameVector(scale, Vector3(1.0f))) {
        out = Shape::Mesh(std::move(mesh));
        return true;
    }
    // Scaled copies are kept, so a pooled object coming back at the same scale builds nothing.
    if (!_scaled || !Detail::SameVector(scale, _scaledFor)) {
        // Works on a copy because the source mesh is shared. At scale (2, 1, 1) vertex (1, 2, 3)
        // becomes (2, 2, 3); the vertex order is unchanged, so the indices still fit.
        std::vector<Vector3> vertices = mesh->Vertices();
        for (Vector3& v : vertices)
            v *= scale;
        _scaled = TriangleMesh::Create(std::move(vertices), mesh->Indices(), mesh->Name());
        _scaledFor = scale;
    }
    if (!_scaled) return false;
    out = Shape::Mesh(_scaled);
    return true;
}

}  // namespace Engine::Physics

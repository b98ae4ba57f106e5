#pragma once
// Static triangle-mesh collider (level geometry). Its triangles come from code (SetMesh), else from a
// triangle-list asset ("mesh"), else from a glTF model file ("model", optionally only the meshes named
// "modelMesh", in model space). A mesh collider never joins a body; under a Rigidbody it stays static.
#include "engine/physics/TriangleMesh.h"
#include "engine/physics/behaviours/Collider.h"

#include <memory>
#include <string>

namespace Engine::Physics {

class TriangleListAsset;

class MeshCollider final : public Collider {
    ENGINE_BEHAVIOUR(MeshCollider, Collider)
public:
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
    /// The unscaled triangles in use (loading them if needed); null when there are none.
    std::shared_ptr<const TriangleMesh> Mesh() const;

protected:
    bool BuildShape(const Vector3& scale, Shape& out) const override;
    bool CanJoinBody() const override { return false; }

private:
    const TriangleListAsset* _asset = nullptr;
    std::string _model;
    std::string _modelMesh;

    mutable std::shared_ptr<const TriangleMesh> _mesh;
    mutable std::shared_ptr<const TriangleMesh> _scaled;
    mutable Vector3 _scaledFor{1.0f};
};

/// Triangles of a glTF model file (path relative to the assets folder) in model space, converted to our axes;
/// only the meshes called `meshName` when it is not empty. Loaded once per path and name; null (logged)
/// when the file is missing, broken or has no such triangles.
std::shared_ptr<const TriangleMesh> LoadModelTriangles(const std::string& path, const std::string& meshName);

}  // namespace Engine::Physics

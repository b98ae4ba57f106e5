#pragma once
// Draws a mesh at its object's transform: a built-in primitive by name, or a glTF model asset (all of it,
// or one node and the nodes below it).
//
//   {"type": "Engine::Render::MeshRenderer", "mesh": "Cube", "material": "materials/crate.material.json"}
//   {"type": "Engine::Render::MeshRenderer", "model": "models/toilet.model.json", "node": "Lid"}
//
// Primitives: "Cube" (1 m), "Sphere" (1 m across), "Capsule" (2 m tall), "Cylinder" (2 m tall, 1 m across),
// "Plane" (10 x 10 m, facing up), "Quad" (1 x 1 m, facing -z).
//
// The material is shared with every renderer that names the same asset. GetMaterialInstance() gives this
// renderer a copy of its own (made on first use, freed with the renderer) so a change shows on this
// renderer only. A model keeps its own materials unless the renderer has a material asset or an instance;
// then that material covers the whole model.
#include <memory>
#include <string>

#include "engine/render/Model.h"
#include "engine/render/behaviours/MaterialAsset.h"
#include "engine/render/behaviours/Visual.h"

namespace Engine::Render {

class ModelAsset;

class MeshRenderer : public Visual {
    ENGINE_BEHAVIOUR(MeshRenderer, Visual)
public:
    MeshRenderer();
    ~MeshRenderer() override;

    const std::string& GetMeshName() const { return _mesh; }
    /// A primitive by name (clears the model).
    void SetMesh(std::string primitive);
    const ModelAsset* GetModel() const { return _model; }
    const std::string& GetNode() const { return _node; }
    /// A model, and the node to draw (empty: every node of the model).
    void SetModel(const ModelAsset* model, std::string node = {});

    /// The shared material asset; null when the renderer uses the default (white, lit).
    const MaterialAsset* SharedMaterial() const { return _material; }
    /// Uses another shared material; an instance, if any, is dropped.
    void SetSharedMaterial(const MaterialAsset* material);

    /// This renderer's own copy of its material, made from the shared one on first call.
    MaterialProperties& GetMaterialInstance();
    bool HasMaterialInstance() const { return _instance != nullptr; }
    /// Frees the instance; the renderer shows the shared material again.
    void DestroyMaterialInstance() { _instance.reset(); }
    /// What is drawn: the instance if there is one, else the shared material.
    const MaterialProperties& GetMaterial() const;

    /// Writes the colour into the material instance (making it if needed).
    bool SetColor(std::string_view property, const Color& color) override;
    void AddToFrame(RenderWorld& world, Frame& frame) override;

private:
    bool ResolveNode(const Render::Model& model);

    std::string _mesh;
    const ModelAsset* _model = nullptr;
    std::string _node;
    const MaterialAsset* _material = nullptr;

    std::unique_ptr<MaterialProperties> _instance;
    int _nodeIndex = -2;  // -2: not looked up yet; -1: whole model
    bool _warned = false;
};

}  // namespace Engine::Render

#pragma once
// Draws a mesh at its object's transform: a built-in primitive by name, or a glTF model asset (all of it,
// or one node and the nodes below it).
//
//   {"type": "Engine::Render::MeshRenderer", "mesh": "Cube", "material": "materials/crate.material.json"}
//   {"type": "Engine::Render::MeshRenderer", "model": "models/toilet.model.json", "node": "Lid"}
//   {"type": "Engine::Render::MeshRenderer", "mesh": "Sphere", "material": {"color": "#E0483CFF"}}
//
// Primitives (any letter case): "Cube" (1 m), "Sphere" (1 m across), "Capsule" (2 m tall), "Cylinder" (2 m
// tall, 1 m across), "Plane" (10 x 10 m, facing up), "Quad" (1 x 1 m, facing -z).
//
// "material" names a material asset, or writes the material's fields in place (color, mainTexture,
// textureOffset, textureScale, lit, blend, alphaCutoff, doubleSided) for a look used once.
// An asset's material is shared with every renderer that names it. GetMaterialInstance() gives this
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

/// What a renderer's "material" names: a shared asset, or properties written in place (never both).
struct MaterialSource {
    const MaterialAsset* asset = nullptr;
    std::shared_ptr<const MaterialProperties> inPlace;
    const MaterialProperties* Get() const { return asset ? &asset->Properties() : inPlace.get(); }
};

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

    /// The shared material asset; null when the material is written in place or is the default (white, lit).
    const MaterialAsset* SharedMaterial() const { return _material.asset; }
    /// Uses another shared material (null: the default); an instance, if any, is dropped.
    void SetSharedMaterial(const MaterialAsset* material);
    /// The material before any instance: the asset's, the one written in place, or the default.
    const MaterialProperties& GetSharedMaterial() const;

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
    MaterialSource _material;

    std::unique_ptr<MaterialProperties> _instance;
    int _nodeIndex = -2;  // -2: not looked up yet; -1: whole model
    bool _warned = false;
};

}  // namespace Engine::Render

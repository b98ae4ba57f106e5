/*
 * Draws either a named primitive or a model, whole or from one node down, by adding mesh instances
 * to the frame. The material comes from the run-time instance if there is one, else the authored
 * asset or in-place fields, else a default. If neither an instance nor an authored material
 * exists, a model's primitives use the materials uploaded with it. SetMesh and SetModel each clear
 * the other's source and reset the cached node lookup, which AddToFrame resolves again when it
 * next needs it.
 */
#include "engine/render/behaviours/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/Frame.h"
#include "engine/render/behaviours/ModelAsset.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/render/behaviours/TextureAsset.h"

namespace Engine {

// "material" is an asset path or an object of material fields.
template <>
struct FieldIO<Render::MaterialSource> {
    // Clears the old value first, so null means no material. An object is built up in props and
    // stored only once every key has loaded, so a bad field leaves the source empty, not half
    // filled.
    static bool Load(const Json& j, Render::MaterialSource& v, LoadContext& c) {
        v = {};
        if (j.is_null()) return true;
        if (j.is_string()) return FieldIO<const Render::MaterialAsset*>::Load(j, v.asset, c);
        if (!j.is_object()) return c.Fail("expected a material asset path or an object of material fields");
        auto props = std::make_shared<Render::MaterialProperties>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Adds the key to the load context while its value is read, so that errors can point
            // at the field.
            LoadContext::Scope scope(c, it.key());
            const std::string& key = it.key();
            bool ok = true;
            if (key == "color")
                ok = FieldIO<Color>::Load(*it, props->color, c);
            else if (key == "mainTexture")
                ok = FieldIO<const Render::TextureAsset*>::Load(*it, props->mainTexture, c);
            else if (key == "textureOffset")
                ok = FieldIO<Vector2>::Load(*it, props->textureOffset, c);
            else if (key == "textureScale")
                ok = FieldIO<Vector2>::Load(*it, props->textureScale, c);
            else if (key == "lit")
                ok = FieldIO<bool>::Load(*it, props->lit, c);
            else if (key == "blend")
                ok = FieldIO<Render::BlendMode>::Load(*it, props->blend, c);
            else if (key == "alphaCutoff")
                ok = FieldIO<float>::Load(*it, props->alphaCutoff, c);
            else if (key == "doubleSided")
                ok = FieldIO<bool>::Load(*it, props->doubleSided, c);
            else
                return c.Fail("unknown material field \"" + key + "\"");
            if (!ok) return false;
        }
        v.inPlace = std::move(props);
        return true;
    }
    // Copies share the in-place properties. That works because run-time changes go to a renderer's
    // own _instance, not to this object.
    static void Copy(const Render::MaterialSource& s, Render::MaterialSource& d, CloneContext&) { d = s; }
    // Mirrors Load: an asset becomes its path, in-place fields become an object, and neither gives
    // null. mainTexture is written only when set.
    static Json Dump(const Render::MaterialSource& v) {
        if (v.asset) return v.asset->AssetPath();
        if (!v.inPlace) return nullptr;
        const Render::MaterialProperties& p = *v.inPlace;
        Json out = {{"color", FieldIO<Color>::Dump(p.color)},
                    {"textureOffset", FieldIO<Vector2>::Dump(p.textureOffset)},
                    {"textureScale", FieldIO<Vector2>::Dump(p.textureScale)},
                    {"lit", p.lit},
                    {"blend", FieldIO<Render::BlendMode>::Dump(p.blend)},
                    {"alphaCutoff", p.alphaCutoff},
                    {"doubleSided", p.doubleSided}};
        if (p.mainTexture) out["mainTexture"] = p.mainTexture->AssetPath();
        return out;
    }
};

}  // namespace Engine

ENGINE_REGISTER(Engine::Render::MeshRenderer) {
    using R = Engine::Render::MeshRenderer;
    t.Field("mesh", &R::_mesh)
        .Field("model", &R::_model)
        .Field("node", &R::_node)
        .Field("material", &R::_material);
}

namespace Engine::Render {

namespace {
// A function-local static, so the reference handed out by GetSharedMaterial stays valid.
const MaterialProperties& DefaultMaterial() {
    static const MaterialProperties white;
    return white;
}
}  // namespace

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

// The material and any run-time instance are kept. Clearing _warned lets a new bad name be logged
// once.
void MeshRenderer::SetMesh(std::string primitive) {
    _mesh = std::move(primitive);
    _model = nullptr;
    _node.clear();
    // _nodeIndex states: -2 not looked up yet, -1 whole model, -3 lookup failed, 0 or more the
    // chosen node.
    _nodeIndex = -2;
    _warned = false;
}

void MeshRenderer::SetModel(const ModelAsset* model, std::string node) {
    _model = model;
    _node = std::move(node);
    _mesh.clear();
    _nodeIndex = -2;
    _warned = false;
}

// Drops the run-time instance, which would otherwise hide the new material. References from
// GetMaterialInstance dangle after this.
void MeshRenderer::SetSharedMaterial(const MaterialAsset* material) {
    _material = {material, nullptr};
    _instance.reset();
}

const MaterialProperties& MeshRenderer::GetSharedMaterial() const {
    const MaterialProperties* authored = _material.Get();
    return authored ? *authored : DefaultMaterial();
}

// Copies the shared material on first use. From then on, edits to the shared asset no longer reach
// this renderer.
MaterialProperties& MeshRenderer::GetMaterialInstance() {
    if (!_instance) _instance = std::make_unique<MaterialProperties>(GetSharedMaterial());
    return *_instance;
}

const MaterialProperties& MeshRenderer::GetMaterial() const {
    return _instance ? *_instance : GetSharedMaterial();
}

bool MeshRenderer::SetColor(std::string_view property, const Color& color) {
    // Checked before GetMaterialInstance so that an unknown name does not create an instance and
    // cut the renderer off from its shared material.
    if (!MaterialProperties::IsColorProperty(property)) return false;
    return GetMaterialInstance().SetColor(property, color);
}

// Looks the name up once and caches the outcome. A failure is cached too, so the error is logged
// once and not on every frame.
bool MeshRenderer::ResolveNode(const Render::Model& model) {
    if (_nodeIndex != -2) return _nodeIndex != -3;
    if (_node.empty()) {
        _nodeIndex = -1;
        return true;
    }
    _nodeIndex = model.FindNode(_node);
    if (_nodeIndex < 0) {
        Log::Error("MeshRenderer on \"{}\": model \"{}\" has no node \"{}\"", GetGameObject().Path(),
                   _model->AssetPath(), _node);
        _nodeIndex = -3;
        return false;
    }
    return true;
}

void MeshRenderer::AddToFrame(RenderWorld& world, Frame& frame) {
    const Matrix4 placement = GetTransform().LocalToWorld();
    const uint32_t layers = LayerBits();
    if (!_model) {
        const MeshHandle mesh = world.PrimitiveMesh(_mesh);
        if (mesh.IsNull()) {
            if (!_warned)
                Log::Error("MeshRenderer on \"{}\": {}", GetGameObject().Path(),
                           _mesh.empty() ? std::string("no mesh or model set")
                                         : "unknown primitive \"" + _mesh + "\"");
            _warned = true;
            return;
        }
        frame.meshes.push_back({mesh, world.ToMaterial(GetMaterial()), placement, layers});
        return;
    }

    const Render::Model* model = _model->GetModel();
    const UploadedModel* uploaded = model ? world.ModelFor(*_model) : nullptr;
    // ResolveNode comes last: while the model or its upload is unavailable, the lookup stays
    // pending and is tried on a later call.
    if (!model || !uploaded || !ResolveNode(*model)) return;
    // An instance or authored material overrides every primitive of the model.
    const bool own = _instance || _material.Get();
    const Material material = own ? world.ToMaterial(GetMaterial()) : Material{};

    // Adds one instance per uploaded primitive of the node's mesh. Nodes without a mesh, such as
    // pure joints or groups, add nothing. Indices are checked against both the model and its
    // upload, as the two lists are read in parallel.
    const auto addNode = [&](int node, const Matrix4& matrix) {
        const int meshIndex = model->nodes[static_cast<size_t>(node)].mesh;
        if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= model->meshes.size() ||
            static_cast<size_t>(meshIndex) >= uploaded->meshes.size())
            return;
        const auto& primitives = model->meshes[static_cast<size_t>(meshIndex)].primitives;
        const auto& handles = uploaded->meshes[static_cast<size_t>(meshIndex)];
        for (size_t p = 0; p < primitives.size() && p < handles.size(); ++p) {
            if (handles[p].IsNull()) continue;
            MeshInstance instance{handles[p], material, matrix, layers};
            if (!own) {
                // A missing or out-of-range material index leaves the default Material in place.
                const int m = primitives[p].material;
                if (m >= 0 && static_cast<size_t>(m) < uploaded->materials.size())
                    instance.material = uploaded->materials[static_cast<size_t>(m)];
            }
            frame.meshes.push_back(instance);
        }
    };

    if (_nodeIndex < 0) {
        // NodeMatrix already gives each node's pose in model space, so a flat loop is enough and
        // child lists are not followed.
        for (size_t n = 0; n < model->nodes.size(); ++n)
            addNode(static_cast<int>(n), placement * model->NodeMatrix(static_cast<int>(n)));
        return;
    }
    // The chosen node sits at the object's transform; the nodes below it keep their pose relative to it.
    const Matrix4 toNode = glm::inverse(model->NodeMatrix(_nodeIndex));
    std::vector<int> stack{_nodeIndex};
    // A malformed file could list a node twice or in a cycle: never visit more nodes than there are.
    for (size_t visits = 0; !stack.empty() && visits < model->nodes.size(); ++visits) {
        const int node = stack.back();
        stack.pop_back();
        // With the object at x = 100, the chosen node at x = 5 in the model and its child at x =
        // 7, toNode shifts by -5: the node lands at 100 and the child at 102.
        addNode(node, placement * toNode * model->NodeMatrix(node));
        for (int child : model->nodes[static_cast<size_t>(node)].children)
            if (child >= 0 && static_cast<size_t>(child) < model->nodes.size()) stack.push_back(child);
    }
}

}  // namespace Engine::Render

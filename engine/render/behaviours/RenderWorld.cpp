/*
 * Gathers the listed visuals, cameras, lights and settings into a frame, draws it, and owns the
 * GPU copies of meshes, textures and models. Behaviours enter and leave the lists through the Add
 * and Remove methods. Render frees the resources of dead assets, builds the frame and draws it;
 * BeforeStart later presents that frame and pumps window events, and Update advances the
 * particles. Resources are uploaded when first asked for and cached by asset address, with a life
 * marker beside each entry because an address can be reused.
 */
#include "engine/render/behaviours/RenderWorld.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Billboards.h"
#include "engine/render/Primitives.h"
#include "engine/render/behaviours/Light.h"
#include "engine/render/behaviours/LineRenderer.h"
#include "engine/render/behaviours/MaterialAsset.h"
#include "engine/render/behaviours/MeshRenderer.h"
#include "engine/render/behaviours/ModelAsset.h"
#include "engine/render/behaviours/ParticleEffect.h"
#include "engine/render/behaviours/RenderSettings.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/render/behaviours/SpriteRenderer.h"
#include "engine/render/behaviours/TextureAsset.h"
#include "engine/render/behaviours/Visual.h"

namespace Engine::Render {

namespace {

// Stands in wherever no window is given, so that _window is filled and a run without a display
// goes through the same code.
std::unique_ptr<Window> HeadlessWindow() {
    WindowSettings settings;
    settings.headless = true;
    settings.api = GraphicsApi::None;
    settings.targetFrameRate = 0;  // a headless run goes as fast as it can
    return Window::Create(settings);
}

// Ignores an item already listed, so ListExisting and the item's own OnEnable may both add it
// without, say, an effect being advanced twice per update.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    for (const Ref<T>& r : list)
        if (r.Get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void RemoveItem(std::vector<Ref<T>>& list, const T& item) {
    // Also sweeps out references that no longer resolve, so each removal tidies the whole list.
    std::erase_if(list, [&](const Ref<T>& r) { return r.Identity() == &item || !r; });
}

// The first live entry whose object is in the active scene, else the first live one.
template <class T>
T* PreferActiveScene(const std::vector<Ref<T>>& list, const World& world) {
    T* fallback = nullptr;
    for (const Ref<T>& r : list) {
        T* item = r.Get();
        if (!item || !item->IsActiveAndEnabled()) continue;
        if (item->GetGameObject().GetScene() == world.ActiveScene()) return item;
        // Remembered rather than returned, because a later entry may be in the active scene: with
        // A in another scene listed before B in the active one, B wins. If B is disabled, A is the
        // result.
        if (!fallback) fallback = item;
    }
    return fallback;
}

}  // namespace

RenderWorld::RenderWorld(World& world, std::unique_ptr<Window> window)
    : _world(world), _window(window ? std::move(window) : HeadlessWindow()) {
    // Scenes name these types in their data; touching them here keeps their registration linked in
    // wherever the render world is.
    (void)SceneCamera::StaticType();
    (void)MeshRenderer::StaticType();
    (void)SpriteRenderer::StaticType();
    (void)LineRenderer::StaticType();
    (void)ParticleEffect::StaticType();
    (void)Light::StaticType();
    (void)RenderSettings::StaticType();
    (void)TextureAsset::StaticType();
    (void)ModelAsset::StaticType();
    (void)MaterialAsset::StaticType();
}

RenderWorld::~RenderWorld() {
    // Must happen in the destructor body, while the _window member still exists, since its
    // renderer is what frees the handles.
    ReleaseResources();
}

// Gives the world its render world, or swaps the window of the one it already has. On a swap the
// lists of behaviours stay as they are, and the emptied caches fill again as visuals ask for their
// resources.
RenderWorld& RenderWorld::Install(World& world, std::unique_ptr<Window> window) {
    if (RenderWorld* existing = world.GetSystem<RenderWorld>()) {
        // The old renderer frees its own GPU objects as its window closes (with its own context current);
        // afterwards the new window's context, current since it was made, is made current again.
        existing->ForgetResources();
        // Read before window is moved from below; afterwards the pointer is empty and could not be
        // asked.
        const bool gpu = window && !window->IsHeadless();
        SDL_Window* current = SDL_GL_GetCurrentWindow();
        SDL_GLContext context = SDL_GL_GetCurrentContext();
        existing->_window = window ? std::move(window) : HeadlessWindow();
        if (gpu && current && context) SDL_GL_MakeCurrent(current, context);
        // The pending frame was drawn in the old window, so the new one has nothing to present
        // yet.
        existing->_framePending = false;
        return *existing;
    }
    RenderWorld& added = world.AddSystem<RenderWorld>(world, std::move(window));
    added.ListExisting();
    return added;
}

RenderWorld* RenderWorld::Find() {
    World* world = World::Current();
    return world ? world->GetSystem<RenderWorld>() : nullptr;
}

void RenderWorld::ListExisting() {
    // Behaviours enabled before the render world existed could not list themselves.
    for (Scene* scene : _world.Scenes())
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            const GameObject* root = scene->Root(i);
            for (Visual* v : root->GetBehavioursInChildren<Visual>(false))
                if (v->IsActiveAndEnabled()) Add(*v);
            // A particle effect is a Visual as well, so it belongs in two lists: _visuals draws it
            // and _animated advances it.
            for (ParticleEffect* p : root->GetBehavioursInChildren<ParticleEffect>(false))
                if (p->IsActiveAndEnabled()) AddAnimated(*p);
            for (SceneCamera* c : root->GetBehavioursInChildren<SceneCamera>(false))
                if (c->IsActiveAndEnabled()) Add(*c);
            for (Light* l : root->GetBehavioursInChildren<Light>(false))
                if (l->IsActiveAndEnabled()) Add(*l);
            for (RenderSettings* s : root->GetBehavioursInChildren<RenderSettings>(false))
                if (s->IsActiveAndEnabled()) Add(*s);
        }
}

void RenderWorld::ReleaseResources() {
    // Handles can only be destroyed through the window's renderer, so there is nothing to do
    // without one.
    if (!_window) return;
    Renderer& renderer = _window->GetRenderer();
    for (auto& [name, mesh] : _primitives)
        renderer.DestroyMesh(mesh);
    _primitives.clear();
    for (auto& [asset, entry] : _textures)
        renderer.DestroyTexture(entry.handle);
    _textures.clear();
    for (auto& [asset, entry] : _models)
        ReleaseModel(renderer, entry.uploaded);
    _models.clear();
    for (auto& [model, entry] : _sharedModels)
        ReleaseModel(renderer, entry.uploaded);
    _sharedModels.clear();
}

// Drops the handles without destroying them, for the case where the renderer that owns them is
// about to go. With a renderer that lives on, this would leak them; ReleaseResources is the one to
// call then.
void RenderWorld::ForgetResources() {
    _primitives.clear();
    _textures.clear();
    _models.clear();
    _sharedModels.clear();
}

// Runs before the frame is built, so the new frame does not pick up a handle freed here. The asset
// used as a key may already be gone, so only the life marker in the entry is read and the key is
// not dereferenced.
void RenderWorld::DropDeadAssets() {
    Renderer& renderer = GetRenderer();
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.life->alive) {
            ++it;
            continue;
        }
        renderer.DestroyTexture(it->second.handle);
        // erase returns the next entry, so the iterator is advanced by hand only for entries that
        // are kept.
        it = _textures.erase(it);
    }
    for (auto it = _models.begin(); it != _models.end();) {
        if (it->second.life->alive) {
            ++it;
            continue;
        }
        ReleaseModel(renderer, it->second.uploaded);
        it = _models.erase(it);
    }
    for (auto it = _sharedModels.begin(); it != _sharedModels.end();) {
        // Shared models are tracked by a weak pointer, which expires once the last owner lets go
        // of the model.
        if (!it->second.life.expired()) {
            ++it;
            continue;
        }
        ReleaseModel(renderer, it->second.uploaded);
        it = _sharedModels.erase(it);
    }
}

// --------------------------------------------------------------------------------------------- listing

void RenderWorld::Add(Visual& visual) {
    // A visual stores its own index in _visuals, and a negative slot means it is not listed. This
    // makes a second Add harmless and lets Remove work without a search.
    if (visual._renderSlot >= 0) return;
    visual._renderSlot = static_cast<int>(_visuals.size());
    _visuals.emplace_back(&visual);
}

void RenderWorld::Remove(Visual& visual) {
    const int slot = visual._renderSlot;
    // The slot is trusted only if the entry there really is this visual; otherwise removing it
    // would drop somebody else's entry.
    if (slot < 0 || static_cast<size_t>(slot) >= _visuals.size() ||
        _visuals[static_cast<size_t>(slot)].Identity() != &visual)
        return;
    visual._renderSlot = -1;
    // The last entry fills the gap, so removal takes constant time but does not keep the order:
    // removing B from A, B, C, D gives A, D, C, and D's slot becomes 1. If the visual is itself
    // the last entry, no move is needed.
    if (static_cast<size_t>(slot) + 1 != _visuals.size()) {
        _visuals[static_cast<size_t>(slot)] = std::move(_visuals.back());
        // The moved entry may refer to a visual that is already gone, which has no slot to
        // correct.
        if (Visual* moved = _visuals[static_cast<size_t>(slot)].Get()) moved->_renderSlot = slot;
    }
    _visuals.pop_back();
}

void RenderWorld::AddAnimated(ParticleEffect& effect) {
    AddOnce(_animated, effect);
}
void RenderWorld::RemoveAnimated(ParticleEffect& effect) {
    RemoveItem(_animated, effect);
}
void RenderWorld::Add(SceneCamera& camera) {
    AddOnce(_cameras, camera);
}
void RenderWorld::Remove(SceneCamera& camera) {
    RemoveItem(_cameras, camera);
}
void RenderWorld::Add(Light& light) {
    AddOnce(_lights, light);
}
void RenderWorld::Remove(Light& light) {
    RemoveItem(_lights, light);
}
void RenderWorld::Add(RenderSettings& settings) {
    AddOnce(_settings, settings);
}
void RenderWorld::Remove(RenderSettings& settings) {
    RemoveItem(_settings, settings);
}

// Null when no enabled light is listed; BuildFrame then turns the sun off.
Light* RenderWorld::ActiveLight() const {
    return PreferActiveScene(_lights, _world);
}

RenderSettings* RenderWorld::ActiveSettings() const {
    return PreferActiveScene(_settings, _world);
}

// ------------------------------------------------------------------------------------------- resources

MeshHandle RenderWorld::PrimitiveMesh(std::string_view name) {
    std::string key(name);
    // Lower case makes "Cube" and "CUBE" share one mesh. The cast to unsigned char is needed
    // because tolower is undefined for negative values other than EOF.
    for (char& ch : key)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (auto it = _primitives.find(key); it != _primitives.end()) return it->second;
    MeshData data;
    if (key == "cube")
        data = Primitives::Cube();
    else if (key == "sphere")
        data = Primitives::Sphere();
    else if (key == "capsule")
        data = Primitives::Capsule();
    else if (key == "cylinder")
        data = Primitives::Cylinder();
    else if (key == "plane")
        data = Primitives::Plane();
    else if (key == "quad")
        data = Primitives::Quad();
    else
        return {};
    // Only known names get this far; an unknown one has already returned an empty handle and is
    // not cached.
    const MeshHandle mesh = GetRenderer().CreateMesh(data, key);
    _primitives.emplace(std::move(key), mesh);
    return mesh;
}

// Finds or uploads the GPU texture of an asset; the result is null only for a null asset. An entry
// counts as current when its asset is alive and the version matches: an entry stored at version 3
// is destroyed and uploaded again once the asset reports 4.
RenderWorld::TextureEntry* RenderWorld::EntryFor(const TextureAsset* texture) {
    if (!texture) return nullptr;
    auto it = _textures.find(texture);
    if (it != _textures.end()) {
        TextureEntry& entry = it->second;
        if (entry.life->alive && entry.version == texture->Version()) return &entry;
        GetRenderer().DestroyTexture(entry.handle);  // changed pixels, or a new asset at a reused address
        _textures.erase(it);
    }
    TextureEntry entry;
    entry.life = texture->Life();
    entry.version = texture->Version();
    const Image& image = texture->GetImage();
    if (!image.Empty()) {
        // A texture without an asset path is named after its file instead.
        const std::string& name = texture->AssetPath().empty() ? texture->File() : texture->AssetPath();
        entry.handle = GetRenderer().CreateTexture(image, texture->Settings(), name);
        if (!entry.handle.IsNull()) entry.outline = OutlineOf(image);
    }
    // A texture that cannot be read is remembered as empty, so it is reported once and drawn plain.
    return &_textures.emplace(texture, std::move(entry)).first->second;
}

TextureHandle RenderWorld::TextureFor(const TextureAsset* texture) {
    const TextureEntry* entry = EntryFor(texture);
    return entry ? entry->handle : TextureHandle{};
}

TextureHandle RenderWorld::SpriteTextureFor(const TextureAsset* texture, SpriteOutline& outline) {
    const TextureEntry* entry = EntryFor(texture);
    // Overwritten in every case, so a null texture does not leave the caller with the outline of
    // an earlier one.
    outline = entry ? entry->outline : SpriteOutline{};
    return entry ? entry->handle : TextureHandle{};
}

// Uploads a model asset once and remembers failure too: when GetModel gives null, the entry is
// stored without ok, and later calls return null without another attempt.
const UploadedModel* RenderWorld::ModelFor(const ModelAsset& model) {
    auto it = _models.find(&model);
    if (it != _models.end()) {
        if (it->second.life->alive) return it->second.ok ? &it->second.uploaded : nullptr;
        ReleaseModel(GetRenderer(), it->second.uploaded);
        _models.erase(it);
    }
    ModelEntry entry;
    entry.life = model.Life();
    if (const Model* data = model.GetModel()) {
        entry.uploaded = UploadModel(GetRenderer(), *data, model.AssetPath());
        entry.ok = true;
    }
    ModelEntry& stored = _models.emplace(&model, std::move(entry)).first->second;
    return stored.ok ? &stored.uploaded : nullptr;
}

// The same service for a model held by a shared pointer instead of an asset. The entry holds the
// model weakly, so the cache does not keep it alive, and DropDeadAssets frees the upload after the
// last owner is gone. The name is used only when an upload is made.
const UploadedModel* RenderWorld::ModelFor(const std::shared_ptr<const Model>& model, std::string_view name) {
    if (!model) return nullptr;
    auto it = _sharedModels.find(model.get());
    // A model freed and another read at the same address is a different model.
    if (it != _sharedModels.end() && it->second.life.lock() != model) {
        ReleaseModel(GetRenderer(), it->second.uploaded);
        _sharedModels.erase(it);
        it = _sharedModels.end();
    }
    if (it == _sharedModels.end())
        it = _sharedModels
                 .emplace(model.get(), SharedModelEntry{model, UploadModel(GetRenderer(), *model, name)})
                 .first;
    return &it->second.uploaded;
}

// Converts authored properties into what the renderer takes. The texture asset becomes a GPU
// handle, which may cause an upload on first use; a null texture gives an empty handle.
Material RenderWorld::ToMaterial(const MaterialProperties& p) {
    Material m;
    m.color = p.color;
    m.mainTexture = TextureFor(p.mainTexture);
    m.textureOffset = p.textureOffset;
    m.textureScale = p.textureScale;
    m.lit = p.lit;
    m.blend = p.blend;
    m.alphaCutoff = p.alphaCutoff;
    m.doubleSided = p.doubleSided;
    return m;
}

// ----------------------------------------------------------------------------------------------- frame

void RenderWorld::SubmitScreenQuads(std::span<const ScreenQuad> quads) {
    // Appends, so several callers can submit for the same frame and their order is kept. The quads
    // wait here until BuildFrame takes them.
    _screenQuads.insert(_screenQuads.end(), quads.begin(), quads.end());
}

// Only queues the path; Render saves the picture once a frame has been drawn. While the window is
// minimised, requests stay queued.
void RenderWorld::RequestScreenshot(std::filesystem::path path) {
    _screenshotRequests.push_back(std::move(path));
}

bool RenderWorld::SaveScreenshot(const std::filesystem::path& path) {
    if (IsHeadless()) {
        Log::Error("Screenshot \"{}\": a headless run has no pixels", path.string());
        return false;
    }
    if (!GetRenderer().SaveScreenshot(path)) return false;
    Log::Info("Screenshot saved to {}", path.string());
    return true;
}

void RenderWorld::BeforeStart() {
    // Presents what the last Render drew. With nothing to present and the window minimised, it
    // waits instead, so the loop does not spin.
    if (_framePending && !IsHeadless())
        _window->Present();
    else if (_window->IsMinimized())
        _window->WaitWhileMinimized();
    // Cleared even when nothing was presented, so a pass in which Render returns early does not
    // show the same frame twice.
    _framePending = false;
    _window->PumpEvents([this](const SDL_Event& event) { _windowEvents.Raise(event); });
}

void RenderWorld::Update() {
    const float dt = _world.Time().deltaTime;
    // Dead references have to go first, because the loop below dereferences each one without a
    // check.
    std::erase_if(_animated, [](const Ref<ParticleEffect>& r) { return !r; });
    for (const Ref<ParticleEffect>& effect : _animated)
        effect->Advance(dt);
}

void RenderWorld::BuildFrame() {
    _frame.Clear();
    for (const Ref<SceneCamera>& camera : _cameras)
        if (SceneCamera* c = camera.Get()) _frame.cameras.push_back(c->ToCamera());

    if (const Light* light = ActiveLight()) {
        _frame.light.direction = light->Direction();
        _frame.light.color = light->color;
        _frame.light.intensity = light->intensity;
    } else {
        _frame.light = {};
        _frame.light.intensity = 0.0f;  // no sun: ambient only
    }
    if (const RenderSettings* s = ActiveSettings()) {
        _frame.ambientColor = s->ambientColor;
        _frame.ambientIntensity = s->ambientIntensity;
        _frame.fog = {s->fogEnabled, s->fogColor, s->fogStart, s->fogEnd};
    } else {
        _frame.ambientColor = {};
        // Equal to the default of RenderSettings::ambientIntensity; keep the two in step so that
        // adding a settings object with no authored values leaves the ambient strength unchanged.
        _frame.ambientIntensity = 0.3f;
        _frame.fog = {};
    }

    // Goes by index and reads the size again at each step, so a visual that gets listed during the
    // loop cannot invalidate an iterator.
    for (size_t i = 0; i < _visuals.size(); ++i)
        if (Visual* v = _visuals[i].Get()) v->AddToFrame(*this, _frame);

    // The swap hands the submitted quads to the frame without copying them. What comes back is the
    // frame's earlier list, cleared so that the next submissions start from empty.
    _frame.screen.swap(_screenQuads);
    _screenQuads.clear();
}

void RenderWorld::Render() {
    // Comes before the minimised check, so resources of dead assets are freed even while nothing
    // is drawn.
    DropDeadAssets();
    // Nobody sees a minimised window: the world ticks on, the GPU rests.
    if (_window->IsMinimized()) return;
    BuildFrame();
    // Listeners get the complete frame, after the visuals have added themselves and before it is
    // drawn.
    _beforeDraw.Raise(_frame);
    GetRenderer().Render(_frame);
    // Presenting is left to the next BeforeStart, so the screenshots below are taken before this
    // frame is shown.
    _framePending = true;
    for (const auto& path : _screenshotRequests)
        SaveScreenshot(path);
    // Failed requests are dropped along with the saved ones, so a bad path is not tried again on
    // each frame.
    _screenshotRequests.clear();
}

}  // namespace Engine::Render

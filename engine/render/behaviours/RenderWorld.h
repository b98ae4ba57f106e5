#pragma once
// The world's picture: owns the window (a real one, or a headless one with the null renderer), pumps its
// events at the start of each frame, and in the render phase builds a Frame from every active and enabled
// camera, light, render settings and visual, draws it, then draws the 2D quads submitted for this frame.
//
//   Engine::Render::RenderWorld::Install(world, Engine::Render::Window::Create(settings));  // or headless:
//   Engine::Render::RenderWorld::Install(world);
//   RenderWorld::Find()->WindowEvents().Subscribe([](const SDL_Event& e) { /* input */ });
//
// The drawn frame is shown (swapped) at the start of the next frame, so the last frame of a run can still be
// read back or saved after World::Frame returns.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/render/Frame.h"
#include "engine/render/Model.h"
#include "engine/render/Window.h"

union SDL_Event;

namespace Engine::Render {

class Light;
class ModelAsset;
class ParticleEffect;
class RenderSettings;
class SceneCamera;
class TextureAsset;
class Visual;
struct MaterialProperties;

class RenderWorld final : public WorldSystem {
public:
    /// Prefer Install.
    RenderWorld(World& world, std::unique_ptr<Window> window);
    ~RenderWorld() override;

    /// Gives `world` its picture on `window` (null: a headless window with the null renderer, 1280 x 720).
    /// Called again, it moves onto the new window (create that window just before): GPU copies are made
    /// again there, the old window closes.
    static RenderWorld& Install(World& world, std::unique_ptr<Window> window = nullptr);
    /// The current world's render world; null when none was installed.
    static RenderWorld* Find();

    Window& GetWindow() { return *_window; }
    Renderer& GetRenderer() { return _window->GetRenderer(); }
    bool IsHeadless() const { return _window->IsHeadless(); }
    /// Size of the drawn image in pixels.
    ScreenSize Screen() const { return _window->GetRenderer().DrawableSize(); }
    /// Every SDL event the window receives, after the window's own handling (resize, focus, quit).
    Event<const SDL_Event&>& WindowEvents() { return _windowEvents; }
    /// The player closed the window (or the system asked to quit).
    bool QuitRequested() const { return _window->QuitRequested(); }

    /// Queues screen-space quads (pixels, top-left origin) for this frame's 2D pass, drawn after every
    /// camera in submission order. Quads submitted after this frame's render phase wait for the next frame.
    void SubmitScreenQuads(std::span<const ScreenQuad> quads);

    /// Raised in the render phase once the frame holds the scene's content and the submitted quads, just
    /// before it is drawn: a place to add more (the interface's draw list, debug lines) in step with it.
    Event<Frame&>& BeforeDraw() { return _beforeDraw; }

    /// Saves the next rendered frame as a PNG (right after it is drawn).
    void RequestScreenshot(std::filesystem::path path);
    /// Saves the frame drawn last. False (and an error line) headless or when writing fails.
    bool SaveScreenshot(const std::filesystem::path& path);

    /// The frame built last (what was handed to the renderer), and what drawing it did.
    const Frame& LastFrame() const { return _frame; }
    const RenderStats& Stats() const { return _window->GetRenderer().Stats(); }

    // Resources for visuals, made on first use and kept while the world lives (or the asset does).
    /// A built-in mesh by name ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", any letter case);
    /// empty handle for an unknown name.
    MeshHandle PrimitiveMesh(std::string_view name);
    /// The GPU copy of a texture asset; empty for null or an image that cannot be read.
    TextureHandle TextureFor(const TextureAsset* texture);
    /// The texture's GPU handle with the outline of its visible pixels, for sprites.
    TextureHandle SpriteTextureFor(const TextureAsset* texture, SpriteOutline& outline);
    /// The GPU copy of a model asset; null when the model cannot be read.
    const UploadedModel* ModelFor(const ModelAsset& model);
    /// The GPU copy of a model read by other means (skinned characters), kept while someone holds it.
    const UploadedModel* ModelFor(const std::shared_ptr<const Model>& model, std::string_view name);
    /// The renderer's material for a set of material properties (textures resolved).
    Material ToMaterial(const MaterialProperties& properties);

    /// The light and settings the next frame uses (null: none enabled).
    Light* ActiveLight() const;
    RenderSettings* ActiveSettings() const;

    void BeforeStart() override;
    void Update() override;
    void Render() override;

    // Used by the behaviours as they are enabled and disabled.
    void Add(Visual& visual);
    void Remove(Visual& visual);
    void AddAnimated(ParticleEffect& effect);
    void RemoveAnimated(ParticleEffect& effect);
    void Add(SceneCamera& camera);
    void Remove(SceneCamera& camera);
    void Add(Light& light);
    void Remove(Light& light);
    void Add(RenderSettings& settings);
    void Remove(RenderSettings& settings);

private:
    struct TextureEntry {
        std::shared_ptr<LifeToken> life;
        TextureHandle handle;
        uint64_t version = 0;
        SpriteOutline outline;  // found at upload
    };
    TextureEntry* EntryFor(const TextureAsset* texture);
    struct ModelEntry {
        std::shared_ptr<LifeToken> life;
        UploadedModel uploaded;
        bool ok = false;
    };

    void ListExisting();
    void ReleaseResources();
    void ForgetResources();
    void DropDeadAssets();
    void BuildFrame();

    World& _world;
    std::unique_ptr<Window> _window;
    Event<const SDL_Event&> _windowEvents;
    Event<Frame&> _beforeDraw;

    std::vector<Ref<Visual>> _visuals;
    std::vector<Ref<ParticleEffect>> _animated;
    std::vector<Ref<SceneCamera>> _cameras;
    std::vector<Ref<Light>> _lights;
    std::vector<Ref<RenderSettings>> _settings;

    std::unordered_map<std::string, MeshHandle> _primitives;
    std::unordered_map<const TextureAsset*, TextureEntry> _textures;
    std::unordered_map<const ModelAsset*, ModelEntry> _models;
    struct SharedModelEntry {
        std::weak_ptr<const Model> life;
        UploadedModel uploaded;
    };
    std::unordered_map<const Model*, SharedModelEntry> _sharedModels;

    Frame _frame;
    std::vector<ScreenQuad> _screenQuads;
    std::vector<std::filesystem::path> _screenshotRequests;
    bool _framePending = false;  // drawn but not shown yet
};

}  // namespace Engine::Render

#pragma once
// A doorway to another scene: when the player walks into its trigger volume a loading screen fades in
// with the destination's name, the destination replaces every loaded scene, and the screen fades out
// again if the portal is still there to do it (it is not when the load took its scene away).
#include "engine/core/Behaviour.h"
#include "engine/physics/behaviours/ContactListener.h"

#include <string>

namespace Engine::UI {
class CanvasGroup;
class Text;
}  // namespace Engine::UI

class PortalTeleport : public Engine::Behaviour, public Engine::Physics::IContactListener {
    ENGINE_BEHAVIOUR(PortalTeleport, Engine::Behaviour)
public:
    std::string displayName;
    std::string sceneToLoad;
    Engine::Ref<Engine::GameObject> loadingScreen;
    Engine::Ref<Engine::UI::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::UI::Text> sceneText;
    float fadeDuration = 1;

    void OnStart() override;
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    /// Takes the loading screen's opacity from where it is to `target` evenly over `duration` seconds.
    Engine::Routine FadeLoadingScreen(float target, float duration);

private:
    Engine::Routine LoadScene();
    void SetOpacity(float alpha);
    float Opacity() const;

    bool _isLoading = false;
};

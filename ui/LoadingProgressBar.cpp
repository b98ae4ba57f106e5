/*
 * Copies the scene loader's progress into the fill of the image on its own object, on enable and
 * on every frame.
 */
#include "ui/LoadingProgressBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Image.h"
#include "frame/SceneLoader.h"

ENGINE_REGISTER(LoadingProgressBar) {}

void LoadingProgressBar::Refresh() {
    if (!_image) _image = GetBehaviour<Engine::UI::Image>();
    if (Engine::UI::Image* image = _image.Get()) image->SetFillAmount(SceneLoader::LoadProgress());
}

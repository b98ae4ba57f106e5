#pragma once
// OpenGL 3.3 core / OpenGL ES 3.0 backend. Needs the window's context current for its whole life.
#include <functional>
#include <memory>

#include "engine/render/RenderBackend.h"

namespace Engine::Render {

/// Builds the built-in shaders and buffers on the current context; nullptr (and an error line) when that
/// fails. `drawableSize` reports the size of the default framebuffer in pixels.
std::unique_ptr<RenderBackend> CreateGlBackend(GraphicsApi api, std::function<ScreenSize()> drawableSize);

}  // namespace Engine::Render

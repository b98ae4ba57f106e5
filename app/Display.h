#pragma once
// The game's picture: a resizable high-DPI window with the GL renderer, or a headless run with the null
// renderer, both as the world's RenderWorld. Every SDL event the window receives reaches the render world's
// WindowEvents list, where the input layer and the screenshot key listen.
#include "engine/core/World.h"
#include "engine/render/behaviours/RenderWorld.h"

#include <filesystem>
#include <string>

namespace Game {

struct DisplayOptions {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::string title = "Monster Arena";
    /// Desktop OpenGL 3.3, or OpenGL ES 3.0 (what phones have) with --gles or GAME_GLES=1.
    Engine::Render::GraphicsApi api = Engine::Render::GraphicsApi::OpenGL33;
};

/// Gives the world its render world (or moves the one Boot installed onto the window, keeping its place at
/// the front of the frame). Null (and an error line) when the window cannot be opened.
Engine::Render::RenderWorld* OpenDisplay(Engine::World& world, const DisplayOptions& options);

/// F12 saves the next frame as screenshot-<date>-<time>.png in `folder`.
void AddScreenshotKey(Engine::Render::RenderWorld& display, const std::filesystem::path& folder);

/// A screenshot file name in `folder` that is not taken yet, from the local date and time.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);

}  // namespace Game

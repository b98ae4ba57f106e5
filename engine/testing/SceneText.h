#pragma once
// Scene files written as JSON text from a few objects (each object JSON text too), the way the project's
// own scene files look.
#include <initializer_list>
#include <string>

namespace Engine::Testing {

/// A scene file holding these objects at its top level, in this order.
std::string SceneOf(std::initializer_list<std::string> objects);

}  // namespace Engine::Testing

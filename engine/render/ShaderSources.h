#pragma once
// Built-in shader bodies and the version header picked at run time.
#include <string>
#include <string_view>

namespace Engine::Render {

enum class GraphicsApi : uint8_t;

namespace Shaders {

/// Version line and default precisions for the API, then `body`.
std::string Compose(GraphicsApi api, std::string_view body);

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;

}  // namespace Shaders
}  // namespace Engine::Render

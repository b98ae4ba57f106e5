#pragma once
// Built-in shader bodies and the version header picked at run time.
#include <string>
#include <string_view>

namespace Engine::Render {

enum class GraphicsApi : uint8_t;

namespace Shaders {

/// Version line and default precisions for the API, then `body`.
std::string Compose(GraphicsApi api, std::string_view body);

extern const char* const
    kMeshVertex;  // after the shared inputs; LIT, FOG, CUTOUT and SKINNED: see MeshVertex
extern const char* const kMeshFragment;  // and MeshFragment

/// Features of the built-in mesh program, one program per combination. Skinned programs read joint indices
/// and weights at vertex locations 13 and 14 and the instance's first bone at location 15, and fetch bone
/// matrices from the palette texture u_bones (three RGBA32F texels, the matrix's top three rows, per bone;
/// kBonesPerRow bones per texture row) on texture unit 1.
enum MeshFeature : unsigned { kLit = 1, kFog = 2, kCutout = 4, kSkinned = 8, kMeshFeatureCombinations = 16 };
inline constexpr int kBonesPerRow = 256;
/// The mesh stages with exactly these features.
std::string MeshVertex(unsigned features);
std::string MeshFragment(unsigned features);
/// Per-pixel lighting and fog switched by u_lit and u_fog: the slow, exact reference.
std::string ReferenceMeshVertex();
extern const char* const kReferenceMeshFragment;
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;

}  // namespace Shaders
}  // namespace Engine::Render

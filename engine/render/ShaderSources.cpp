#include "engine/render/ShaderSources.h"

#include "engine/render/Renderer.h"

namespace Engine::Render::Shaders {

std::string Compose(GraphicsApi api, std::string_view body) {
    std::string out = api == GraphicsApi::OpenGLES30 ? "#version 300 es\n" : "#version 330 core\n";
    // Precision statements are required by the ES fragment stage and accepted (ignored) by desktop GLSL.
    out += "precision highp float;\nprecision highp int;\n";
    out += "#line 1\n";
    out += body;
    return out;
}

namespace {

// The vertex layout and per-instance inputs every mesh program reads (the built-in ones and the reference).
const char* const kMeshVertexInputs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_uvTransform;
layout(location = 10) in vec3 i_normal0;
layout(location = 11) in vec3 i_normal1;
layout(location = 12) in vec3 i_normal2;

uniform mat4 u_viewProjection;
)";

}  // namespace

// Features are compiled in or out rather than switched by uniforms, and lighting and fog are worked out
// per vertex: a software rasteriser runs both sides of a branch for every pixel, and per-pixel work on the
// floor and walls is most of a frame's cost. Faces are flat and the light is directional, so per-vertex
// lighting is exact for boxes and planes; fog follows the depth along the view, which is linear across a
// triangle, so interpolating it is exact too.
const char* const kMeshVertex = R"(
out vec2 v_uv;
out vec4 v_color;
#ifdef SKINNED
// The palette is a texture rather than a uniform array: a phone's vertex stage may hold as few as 256
// uniform vectors, less than one character's bones.
layout(location = 13) in uvec4 a_joints;
layout(location = 14) in vec4 a_weights;
layout(location = 15) in uint i_firstBone;
uniform highp sampler2D u_bones;
uniform int u_boneCount;  // in the whole palette: indices past it are clamped

mat4 Bone(uint joint) {
    int bone = min(int(i_firstBone + joint), u_boneCount - 1);
    ivec2 at = ivec2((bone % BONES_PER_ROW) * 3, bone / BONES_PER_ROW);
    vec4 r0 = texelFetch(u_bones, at, 0);
    vec4 r1 = texelFetch(u_bones, at + ivec2(1, 0), 0);
    vec4 r2 = texelFetch(u_bones, at + ivec2(2, 0), 0);
    return mat4(r0.x, r1.x, r2.x, 0.0, r0.y, r1.y, r2.y, 0.0, r0.z, r1.z, r2.z, 0.0, r0.w, r1.w, r2.w, 1.0);
}
#endif
#ifdef LIT
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
out vec3 v_light;
#endif
#ifdef FOG
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraForward;
uniform vec3 u_fog;
out float v_fogKeep;
#endif

void main() {
#ifdef SKINNED
    mat4 skin = a_weights.x * Bone(a_joints.x) + a_weights.y * Bone(a_joints.y) +
                a_weights.z * Bone(a_joints.z) + a_weights.w * Bone(a_joints.w);
    vec4 local = skin * vec4(a_position, 1.0);
    vec3 localNormal = mat3(skin) * a_normal;
#else
    vec4 local = vec4(a_position, 1.0);
    vec3 localNormal = a_normal;
#endif
    vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * local;
    v_uv = a_uv * i_uvTransform.xy + i_uvTransform.zw;
    v_color = a_color * i_color;
#ifdef LIT
    vec3 n = normalize(mat3(i_normal0, i_normal1, i_normal2) * localNormal);
    v_light = u_ambient + u_lightColor * max(dot(n, -u_lightDirection), 0.0);
#endif
#ifdef FOG
    float depth = dot(world.xyz - u_cameraPosition, u_cameraForward);
    v_fogKeep = (u_fog.z - depth) / max(u_fog.z - u_fog.y, 0.0001);
#endif
    gl_Position = u_viewProjection * world;
}
)";

const char* const kMeshFragment = R"(
in vec2 v_uv;
in vec4 v_color;
#ifdef LIT
in vec3 v_light;
#endif
#ifdef FOG
in float v_fogKeep;
uniform vec3 u_fogColor;
#endif

uniform sampler2D u_texture;
uniform float u_alphaCutoff;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 color = texture(u_texture, v_uv) * v_color;
#ifdef CUTOUT
    if (color.a < u_alphaCutoff) discard;
#endif
#ifdef LIT
    color.rgb *= v_light;
#endif
#ifdef FOG
    color.rgb = mix(u_fogColor, color.rgb, clamp(v_fogKeep, 0.0, 1.0));
#endif
    o_color = color;
}
)";

// Per-pixel lighting and fog, switched by uniforms: the reference the programs above are checked and
// measured against.
namespace {
const char* const kReferenceMeshVertexBody = R"(
out vec3 v_worldPosition;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;

void main() {
    vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
    v_uv = a_uv * i_uvTransform.xy + i_uvTransform.zw;
    v_color = a_color * i_color;
    gl_Position = u_viewProjection * world;
}
)";
}  // namespace

std::string ReferenceMeshVertex() {
    return std::string(kMeshVertexInputs) + kReferenceMeshVertexBody;
}

const char* const kReferenceMeshFragment = R"(
in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraForward;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_fogColor;
uniform vec3 u_fog;
uniform float u_lit;
uniform float u_alphaCutoff;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 color = texture(u_texture, v_uv) * v_color;
    if (color.a < u_alphaCutoff) discard;
    if (u_lit > 0.5) {
        vec3 n = normalize(v_normal);
        float diffuse = max(dot(n, -u_lightDirection), 0.0);
        color.rgb *= u_ambient + u_lightColor * diffuse;
    }
    if (u_fog.x > 0.5) {
        float d = dot(v_worldPosition - u_cameraPosition, u_cameraForward);
        float keep = clamp((u_fog.z - d) / max(u_fog.z - u_fog.y, 0.0001), 0.0, 1.0);
        color.rgb = mix(u_fogColor, color.rgb, keep);
    }
    o_color = color;
}
)";

namespace {

std::string WithFeatures(unsigned features, std::string_view body) {
    std::string out;
    if (features & kLit) out += "#define LIT\n";
    if (features & kFog) out += "#define FOG\n";
    if (features & kCutout) out += "#define CUTOUT\n";
    if (features & kSkinned)
        out += "#define SKINNED\n#define BONES_PER_ROW " + std::to_string(kBonesPerRow) + "\n";
    out += body;
    return out;
}

}  // namespace

std::string MeshVertex(unsigned features) {
    return WithFeatures(features, std::string(kMeshVertexInputs) + kMeshVertex);
}

std::string MeshFragment(unsigned features) {
    return WithFeatures(features, kMeshFragment);
}

const char* const kScreenVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;

uniform vec2 u_screenSize;

out vec2 v_uv;
out vec4 v_color;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    vec2 ndc = vec2(a_position.x / u_screenSize.x * 2.0 - 1.0, 1.0 - a_position.y / u_screenSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

const char* const kScreenFragment = R"(
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;

layout(location = 0) out vec4 o_color;

void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace Engine::Render::Shaders

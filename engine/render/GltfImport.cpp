// glTF 2.0 import through tinygltf. glTF is right-handed with the asset's front toward +z; mirroring x
// turns it into our left-handed space with the front still toward +z. A mirror flips the apparent winding,
// so triangle order is reversed to keep fronts clockwise. Everything with a direction is mirrored the same
// way: inverse bind matrices become S M S (S the x mirror), animated translations flip x, rotations flip y
// and z.
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/DataText.h"
#include "engine/core/Log.h"
#include "engine/render/MeshOptimize.h"
#include "engine/render/Model.h"

namespace Engine::Render {

namespace {

// Both members are references to objects owned by ReadGltf and its caller, so a Source must not
// outlive the call that made it. The readers below take it to reach the parsed asset, and the file
// name is there for log lines.
struct Source {
    const tinygltf::Model& gltf;
    const std::string& file;
};

// Reads an accessor as floats, `components` per element (normalised integers scaled to 0..1 or -1..1).
bool ReadFloats(const Source& src, int accessorIndex, int components, std::vector<float>& out) {
    const auto& g = src.gltf;
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(g.accessors.size())) return false;
    const tinygltf::Accessor& a = g.accessors[static_cast<size_t>(accessorIndex)];
    // Sparse accessors and accessors without a buffer view are legal glTF but are refused here, so
    // callers treat that attribute as unreadable.
    if (a.sparse.isSparse || a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size()))
        return false;
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    // An accessor may be wider than asked for: reading 3 components of a VEC4 takes the first
    // three, and the stride steps over the fourth. A narrower one fails.
    if (have < components) return false;
    const tinygltf::BufferView& view = g.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(g.buffers.size())) return false;
    const std::vector<unsigned char>& data = g.buffers[static_cast<size_t>(view.buffer)].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // ByteStride gives the view's own stride for interleaved data, or the packed element size when
    // the view names none. It is negative when the layout is invalid.
    const int stride = a.ByteStride(view);
    if (componentSize <= 0 || stride <= 0) return false;
    const size_t start = view.byteOffset + a.byteOffset;
    // The last element has to end inside the buffer, but padding after it is not required. Three
    // float VEC3 elements with a stride of 16 need 2 * 16 + 12 = 44 bytes, not 48. The count test
    // comes first because count - 1 would wrap around for an empty accessor.
    if (a.count > 0 &&
        start + (a.count - 1) * static_cast<size_t>(stride) + static_cast<size_t>(have * componentSize) >
            data.size())
        return false;
    out.resize(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* e = data.data() + start + i * static_cast<size_t>(stride);
        for (int c = 0; c < components; ++c) {
            const unsigned char* p = e + c * componentSize;
            float v = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied bytewise because the buffer gives no promise that the address is
                    // aligned for a float. The 16-bit cases do the same.
                    std::memcpy(&v, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // A byte of 51 becomes 0.2 when normalised and stays 51.0 when not, which is
                    // what lets joint indices come through this same reader.
                    v = a.normalized ? p[0] / 255.0f : p[0];
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, p, 2);
                    v = a.normalized ? s / 65535.0f : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const int8_t s = static_cast<int8_t>(p[0]);
                    // Signed types have one more negative step than positive ones: -128 / 127 is
                    // about -1.008, so the result is held at -1.
                    v = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, p, 2);
                    v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                default:
                    // Other component types, 32-bit integers among them, have no float reading
                    // here. By now `out` has been resized and may hold partial data, so a caller
                    // must not use it after false.
                    return false;
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
        }
    }
    return true;
}

// Reads indices as integers rather than through ReadFloats, because a float holds whole numbers
// exactly only up to 2^24. Values are not compared with the vertex count here; ConvertPrimitive
// runs Validate on the mesh before anything looks up vertices through them.
bool ReadIndices(const Source& src, int accessorIndex, std::vector<uint32_t>& out) {
    const auto& g = src.gltf;
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(g.accessors.size())) return false;
    const tinygltf::Accessor& a = g.accessors[static_cast<size_t>(accessorIndex)];
    if (a.sparse.isSparse || a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size()))
        return false;
    const tinygltf::BufferView& view = g.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(g.buffers.size())) return false;
    const std::vector<unsigned char>& data = g.buffers[static_cast<size_t>(view.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const int stride = a.ByteStride(view);
    if (size <= 0 || stride <= 0) return false;
    const size_t start = view.byteOffset + a.byteOffset;
    if (a.count > 0 &&
        start + (a.count - 1) * static_cast<size_t>(stride) + static_cast<size_t>(size) > data.size())
        return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * static_cast<size_t>(stride);
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[i] = p[0];
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                out[i] = s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                std::memcpy(&out[i], p, 4);
                break;
            default:
                // Signed and float component types are not indices. As in ReadFloats, `out`
                // already has its new size at this point.
                return false;
        }
    }
    return true;
}

// True for an empty list. Callers that need at least one value check for that themselves, as
// ConvertChannel does with its key times.
bool AllFinite(const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The accessor's element type, or -1 when the index is out of range.
int AccessorType(const Source& src, int accessor) {
    if (accessor < 0 || accessor >= static_cast<int>(src.gltf.accessors.size())) return -1;
    return src.gltf.accessors[static_cast<size_t>(accessor)].type;
}

// Like AccessorType, gives -1 for a bad index. No tinygltf constant is negative, so comparing the
// result with a wanted type also rejects a missing accessor.
int AccessorComponent(const Source& src, int accessor) {
    if (accessor < 0 || accessor >= static_cast<int>(src.gltf.accessors.size())) return -1;
    return src.gltf.accessors[static_cast<size_t>(accessor)].componentType;
}

// JOINTS_0 and WEIGHTS_0 into out.skin; the reason on failure (the primitive then stays rigid).
const char* ReadSkinAttributes(const Source& src, const tinygltf::Primitive& p, size_t count,
                               std::vector<VertexSkin>& out) {
    const auto joints = p.attributes.find("JOINTS_0");
    const auto weights = p.attributes.find("WEIGHTS_0");
    // nullptr means "no complaint" and covers two outcomes: the primitive has no skin data and
    // `out` is untouched, or the data was read. Callers tell them apart by whether `out` is empty.
    if (joints == p.attributes.end() && weights == p.attributes.end()) return nullptr;
    if (joints == p.attributes.end()) return "WEIGHTS_0 without JOINTS_0";
    if (weights == p.attributes.end()) return "JOINTS_0 without WEIGHTS_0";
    const int jointType = AccessorComponent(src, joints->second);
    // The exact layout is tested first because ReadFloats is more lenient and would accept float
    // joints or a wider type. Both accepted integer types pass through float without losing
    // precision.
    if (AccessorType(src, joints->second) != TINYGLTF_TYPE_VEC4 ||
        (jointType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
         jointType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
        return "JOINTS_0 is not four unsigned bytes or shorts per vertex";
    const int weightType = AccessorComponent(src, weights->second);
    // The test for weightType >= 0 has to come first: -1 means the accessor index is out of range,
    // and indexing with it would read outside the array.
    const bool normalised =
        weightType >= 0 && src.gltf.accessors[static_cast<size_t>(weights->second)].normalized;
    if (AccessorType(src, weights->second) != TINYGLTF_TYPE_VEC4 ||
        (weightType != TINYGLTF_COMPONENT_TYPE_FLOAT &&
         !(normalised && (weightType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                          weightType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))))
        return "WEIGHTS_0 is not four floats or normalised unsigned integers per vertex";
    std::vector<float> j, w;
    if (!ReadFloats(src, joints->second, 4, j)) return "JOINTS_0 cannot be read";
    if (!ReadFloats(src, weights->second, 4, w)) return "WEIGHTS_0 cannot be read";
    // The loop below indexes both arrays by vertex, so a shorter one would be read past its end.
    if (j.size() != count * 4 || w.size() != count * 4)
        return "JOINTS_0 or WEIGHTS_0 count differs from POSITION";
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        float sum = 0;
        for (size_t k = 0; k < 4; ++k) {
            const float weight = w[i * 4 + k];
            if (!std::isfinite(weight) || weight < 0) return "a weight is negative or not a number";
            sum += weight;
        }
        // Written as a negated comparison so that NaN fails too. The sum is tested for being
        // finite because four large finite weights can still add up to infinity, and dividing by
        // that would turn them into zeros.
        if (!(sum > 1e-6f) || !std::isfinite(sum)) return "a vertex has no weight";
        for (size_t k = 0; k < 4; ++k) {
            // Weights are rescaled to add up to 1, whatever the file's rounding. For example 0.5,
            // 0.25, 0.25, 0.25 add up to 1.25 and become 0.4, 0.2, 0.2, 0.2.
            const float weight = w[i * 4 + k] / sum;
            out[i].weights[static_cast<int>(k)] = weight;
            // Unweighted slots may name any joint; they are pointed at joint 0 so they never read past a
            // palette.
            const float joint = weight > 0 ? j[i * 4 + k] : 0.0f;
            // Tested before the cast, since a 16-bit index such as 300 would wrap to 44 in a
            // uint8_t. This is the general limit; whether the joint exists in a particular skin is
            // checked per node in ConvertSkinsAndAnimations.
            if (joint >= static_cast<float>(kMaxSkinJoints)) return "a joint index is past the joint limit";
            out[i].joints[k] = static_cast<uint8_t>(joint);
        }
    }
    return nullptr;
}

// glTF matrices are column-major; mirroring x on both sides keeps a matrix's meaning in our axes.
Matrix4 MirroredMatrix(const float* m) {
    Matrix4 out;
    // S on the left negates row 0 and S on the right negates column 0, so an element changes sign
    // when exactly one of the two applies. Element [0][0] is negated twice and stays. A
    // translation of (2, 5, 7) in column 3 becomes (-2, 5, 7).
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c][r] = m[c * 4 + r] * ((c == 0) != (r == 0) ? -1.0f : 1.0f);
    return out;
}

// The reason a skin cannot be used, or nullptr; fills `out`.
const char* ConvertSkin(const Source& src, const tinygltf::Skin& in, ModelSkin& out) {
    const int nodes = static_cast<int>(src.gltf.nodes.size());
    if (in.joints.empty()) return "no joints";
    static_assert(kMaxSkinJoints == 128, "the message below names the limit");
    if (in.joints.size() > static_cast<size_t>(kMaxSkinJoints)) return "more joints than the limit of 128";
    // Joints stay plain node indices in the file's numbering, which works because ReadGltf keeps
    // one model node per file node, in the same order.
    for (int j : in.joints)
        if (j < 0 || j >= nodes) return "a joint is not a node";
    // -1 is accepted and means that the file names no skeleton root.
    if (in.skeleton < -1 || in.skeleton >= nodes) return "the skeleton root is not a node";
    out.name = in.name;
    out.joints = in.joints;
    out.skeleton = in.skeleton;
    // Identity is the glTF default, and it remains in place when the skin brings no matrices.
    out.inverseBinds.assign(in.joints.size(), Matrix4(1.0f));
    if (in.inverseBindMatrices >= 0) {
        std::vector<float> m;
        if (AccessorType(src, in.inverseBindMatrices) != TINYGLTF_TYPE_MAT4 ||
            AccessorComponent(src, in.inverseBindMatrices) != TINYGLTF_COMPONENT_TYPE_FLOAT ||
            !ReadFloats(src, in.inverseBindMatrices, 16, m))
            return "inverse bind matrices cannot be read as float 4x4 matrices";
        // There has to be one matrix per joint, because the loop below pairs them by position in
        // the joint list.
        if (m.size() != in.joints.size() * 16)
            return "inverse bind matrix count differs from the joint count";
        if (!AllFinite(m)) return "an inverse bind matrix is not finite";
        for (size_t j = 0; j < in.joints.size(); ++j)
            out.inverseBinds[j] = MirroredMatrix(&m[j * 16]);
    }
    return nullptr;
}

// Mirrors a key's components as the nodes are mirrored (translation x flips; a rotation flips y and z).
void MirrorKeys(AnimationPath path, std::vector<float>& values) {
    // Steps by whole vectors (3 floats) or quaternions (4 floats, stored x, y, z, w). A cubic
    // key's tangents have the same layout as its value and are mirrored along with it. Scale keys
    // need no change, since mirroring twice along the same axis cancels out.
    if (path == AnimationPath::Translation)
        for (size_t i = 0; i < values.size(); i += 3)
            values[i] = -values[i];
    if (path == AnimationPath::Rotation)
        for (size_t i = 0; i < values.size(); i += 4) {
            values[i + 1] = -values[i + 1];
            values[i + 2] = -values[i + 2];
        }
}

// The reason a channel cannot be used, or nullptr; fills `out`. `skip` is set for channels we do not play.
const char* ConvertChannel(const Source& src, const tinygltf::Animation& animation,
                           const tinygltf::AnimationChannel& in, AnimationChannel& out, bool& skip) {
    // A skipped channel also returns nullptr, so the caller has to look at `skip` before using
    // `out`. Morph weights are sorted out before the target node is checked, so they are never
    // reported as broken.
    skip = false;
    if (in.target_path == "weights") {
        skip = true;
        return nullptr;
    }
    if (in.target_node < 0 || in.target_node >= static_cast<int>(src.gltf.nodes.size()))
        return "the target is not a node";
    if (in.target_path == "translation") {
        out.path = AnimationPath::Translation;
    } else if (in.target_path == "rotation") {
        out.path = AnimationPath::Rotation;
    } else if (in.target_path == "scale") {
        out.path = AnimationPath::Scale;
    } else {
        return "the target path is not translation, rotation or scale";
    }
    if (in.sampler < 0 || in.sampler >= static_cast<int>(animation.samplers.size())) return "no such sampler";
    const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<size_t>(in.sampler)];
    // LINEAR is the glTF default, so an empty name counts as linear.
    if (sampler.interpolation == "LINEAR" || sampler.interpolation.empty()) {
        out.interpolation = Interpolation::Linear;
    } else if (sampler.interpolation == "STEP") {
        out.interpolation = Interpolation::Step;
    } else if (sampler.interpolation == "CUBICSPLINE") {
        out.interpolation = Interpolation::CubicSpline;
    } else {
        return "the interpolation is not LINEAR, STEP or CUBICSPLINE";
    }
    out.node = in.target_node;
    if (AccessorType(src, sampler.input) != TINYGLTF_TYPE_SCALAR ||
        AccessorComponent(src, sampler.input) != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        !ReadFloats(src, sampler.input, 1, out.times))
        return "key times cannot be read as floats";
    // ConvertSkinsAndAnimations takes times.back() for the duration, which needs at least one key.
    if (out.times.empty()) return "no keys";
    // Must precede the sort check: NaN compares false with everything, so is_sorted could accept a
    // list that contains it.
    if (!AllFinite(out.times)) return "a key time is not finite";
    // Equal neighbouring times pass this test, so code that interpolates between two keys can meet
    // a span of zero length.
    if (!std::is_sorted(out.times.begin(), out.times.end())) return "key times go backwards";
    // Asked after the path is set, because a rotation needs four components and the other paths
    // three.
    const int components = out.Components();
    // The output's component type is left open, unlike that of the times, so normalised integer
    // rotations are accepted and scaled by ReadFloats.
    if (AccessorType(src, sampler.output) != (components == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3) ||
        !ReadFloats(src, sampler.output, components, out.values))
        return components == 4 ? "key values cannot be read as quaternions"
                               : "key values cannot be read as vectors";
    // A cubic key stores an in-tangent, the value and an out-tangent. Ten cubic rotation keys
    // therefore need 10 * 3 * 4 = 120 floats, ten linear ones 40.
    const size_t perKey = out.interpolation == Interpolation::CubicSpline ? 3 : 1;
    if (out.values.size() != out.times.size() * perKey * static_cast<size_t>(components))
        return "the value count does not match the key count";
    if (!AllFinite(out.values)) return "a key value is not finite";
    if (out.path == AnimationPath::Rotation) {
        // Key values (the middle of a cubic key's three) must be rotations; tangents are free.
        for (size_t k = 0; k < out.times.size(); ++k) {
            // Points at the x of key k's quaternion. For k = 2 a cubic channel gives (2 * 3 + 1) *
            // 4 = 28, skipping the in-tangent, and a linear one gives 2 * 4 = 8.
            float* q = &out.values[(k * perKey + (perKey == 3 ? 1 : 0)) * 4];
            const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            if (!(length > 1e-6f)) return "a rotation key is not a rotation";
            for (int c = 0; c < 4; ++c)
                q[c] /= length;
        }
    }
    MirrorKeys(out.path, out.values);
    return nullptr;
}

// Needs model.nodes and model.meshes already filled in file order, because skins and channels
// refer to nodes by index and the fit check reads the meshes' vertices. Anything unusable is
// logged and dropped on its own; nothing here makes the load fail.
void ConvertSkinsAndAnimations(const Source& src, Model& model) {
    const tinygltf::Model& g = src.gltf;
    // Skins keep their file slots so node indices stay valid; a broken one stays empty and unused.
    model.skins.resize(g.skins.size());
    std::vector<bool> usable(g.skins.size(), false);
    for (size_t i = 0; i < g.skins.size(); ++i) {
        if (const char* why = ConvertSkin(src, g.skins[i], model.skins[i])) {
            Log::Error("glTF '{}': skin {} '{}': {}; left out", src.file, i, g.skins[i].name, why);
            // ConvertSkin may have stored the name and joints before it found the problem, so the
            // slot is emptied again.
            model.skins[i] = {};
        } else {
            usable[i] = true;
        }
    }
    for (size_t n = 0; n < g.nodes.size(); ++n) {
        const int skin = g.nodes[n].skin;
        ModelNode& node = model.nodes[n];
        if (skin < 0) continue;
        if (skin >= static_cast<int>(g.skins.size()) || !usable[static_cast<size_t>(skin)] || node.mesh < 0) {
            Log::Error("glTF '{}': node {} '{}': skin {} {}; drawn unskinned", src.file, n, node.name, skin,
                       node.mesh < 0 ? "on a node without a mesh" : "is missing or broken");
            continue;
        }
        // Every weighted joint of the mesh must be one of the skin's.
        const size_t joints = model.skins[static_cast<size_t>(skin)].joints.size();
        // Checked per node and not per mesh, because two nodes can draw one mesh with different
        // skins: joint 20 fits a skin of 30 joints but not one of 12. Slots without weight are
        // ignored.
        bool fits = true;
        for (const ModelPrimitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives)
            for (const VertexSkin& v : p.mesh.skin)
                for (int k = 0; k < 4; ++k)
                    if (v.weights[k] > 0 && v.joints[static_cast<size_t>(k)] >= joints) fits = false;
        if (!fits) {
            Log::Error(
                "glTF '{}': node {} '{}': a vertex uses a joint past the {} of skin {}; drawn unskinned",
                src.file, n, node.name, joints, skin);
            continue;
        }
        node.skin = skin;
    }
    // Shared by the animations of this file, so a file full of morph channels gives one warning
    // instead of one per channel.
    bool warnedWeights = false;
    for (size_t a = 0; a < g.animations.size(); ++a) {
        const tinygltf::Animation& in = g.animations[a];
        ModelAnimation animation;
        animation.name = in.name;
        for (size_t c = 0; c < in.channels.size(); ++c) {
            AnimationChannel channel;
            bool skip = false;
            if (const char* why = ConvertChannel(src, in, in.channels[c], channel, skip)) {
                Log::Error("glTF '{}': animation {} '{}' channel {}: {}; left out", src.file, a, in.name, c,
                           why);
                continue;
            }
            if (skip) {
                if (!warnedWeights)
                    Log::Warning("glTF '{}': animation {} '{}': morph target weights are not animated",
                                 src.file, a, in.name);
                warnedWeights = true;
                continue;
            }
            // Key times are sorted, so the last one is the channel's end. Channels ending at 0.8
            // and 1.5 give a duration of 1.5; dropped channels have no say in it.
            animation.duration = std::max(animation.duration, channel.times.back());
            animation.channels.push_back(std::move(channel));
        }
        // Added even when none of its channels survived, which keeps animation indices equal to
        // the file's.
        model.animations.push_back(std::move(animation));
    }
}

// Area-weighted vertex normals for meshes that bring none.
void ComputeNormals(MeshData& mesh) {
    // The sums below start from zero, whatever the vertices held before.
    for (Vertex& v : mesh.vertices)
        v.normal = Vector3(0.0f);
    // Expects mirrored positions and the reversed triangle order, whose sign changes cancel, so
    // the normal still points out of the front. The file's (0,0,0), (1,0,0), (0,1,0) arrives as
    // (0,0,0), (0,1,0), (-1,0,0) and gives (0,0,1). The cross product is twice the area long, and
    // leaving it unnormalised is what gives larger triangles more weight.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vertex& a = mesh.vertices[mesh.indices[i]];
        Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        const Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : mesh.vertices) {
        v.normal = Math::Normalized(v.normal);
        // A zero result, as for a vertex that no triangle refers to, is replaced by up so that the
        // normal has a direction.
        if (v.normal == Vector3(0.0f)) v.normal = {0, 1, 0};
    }
}

// False drops this primitive and leaves the rest of the mesh alone. Positions and indices are
// required; normals, texture coordinates, colours and skin data are optional and are passed over
// when they do not fit. The order matters at the end: indices are reversed, then validated, then
// used for computing normals.
bool ConvertPrimitive(const Source& src, const tinygltf::Primitive& p, ModelPrimitive& out,
                      const std::string& meshName) {
    // -1 stands for a mode that was not set, which glTF defines as triangles.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
        Log::Warning("glTF '{}': mesh '{}' has a primitive that is not a triangle list; skipped", src.file,
                     meshName);
        return false;
    }
    const auto position = p.attributes.find("POSITION");
    std::vector<float> positions;
    if (position == p.attributes.end() || !ReadFloats(src, position->second, 3, positions)) {
        Log::Error("glTF '{}': mesh '{}' has no readable POSITION data; primitive skipped", src.file,
                   meshName);
        return false;
    }
    // POSITION decides the vertex count, and each other attribute has to match it to be used.
    const size_t count = positions.size() / 3;
    MeshData& mesh = out.mesh;
    mesh.vertices.resize(count);
    for (size_t i = 0; i < count; ++i)
        mesh.vertices[i].position = {-positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};

    std::vector<float> values;
    const auto normal = p.attributes.find("NORMAL");
    // Remembered until the end, because missing normals can only be computed once the triangles
    // are final. Normals with the wrong count are treated as missing.
    const bool hasNormals = normal != p.attributes.end() && ReadFloats(src, normal->second, 3, values) &&
                            values.size() == count * 3;
    if (hasNormals)
        for (size_t i = 0; i < count; ++i)
            mesh.vertices[i].normal = {-values[i * 3], values[i * 3 + 1], values[i * 3 + 2]};
    const auto uv = p.attributes.find("TEXCOORD_0");
    // Texture coordinates are taken over unchanged, since the mirror acts on space and not on the
    // image.
    if (uv != p.attributes.end() && ReadFloats(src, uv->second, 2, values) && values.size() == count * 2)
        for (size_t i = 0; i < count; ++i)
            mesh.vertices[i].uv = {values[i * 2], values[i * 2 + 1]};
    const auto color = p.attributes.find("COLOR_0");
    if (color != p.attributes.end()) {
        // COLOR_0 may be RGB or RGBA. RGB vertices get an alpha of 1, and anything narrower than
        // three components is turned down by ReadFloats.
        const int components = AccessorType(src, color->second) == TINYGLTF_TYPE_VEC4 ? 4 : 3;
        if (ReadFloats(src, color->second, components, values) &&
            values.size() == count * static_cast<size_t>(components)) {
            for (size_t i = 0; i < count; ++i) {
                const float* c = &values[i * static_cast<size_t>(components)];
                mesh.vertices[i].color = {c[0], c[1], c[2], components == 4 ? c[3] : 1.0f};
            }
        }
    }

    if (p.indices >= 0) {
        if (!ReadIndices(src, p.indices, mesh.indices)) {
            Log::Error("glTF '{}': mesh '{}' has unreadable indices; primitive skipped", src.file, meshName);
            return false;
        }
    } else {
        // Without indices the vertices are taken in order, three per triangle. Writing that out as
        // 0, 1, 2 and so on lets the steps below handle both kinds alike.
        mesh.indices.resize(count);
        for (size_t i = 0; i < count; ++i)
            mesh.indices[i] = static_cast<uint32_t>(i);
    }
    if (const char* why = ReadSkinAttributes(src, p, count, mesh.skin)) {
        Log::Error("glTF '{}': mesh '{}': {}; primitive drawn unskinned", src.file, meshName, why);
        // A failure partway through leaves some vertices filled in, and an empty list is what
        // marks the mesh as rigid.
        mesh.skin.clear();
    }
    if (p.attributes.count("JOINTS_1") || p.attributes.count("WEIGHTS_1"))
        Log::Error(
            "glTF '{}': mesh '{}': more than four joint influences per vertex; only the first four kept",
            src.file, meshName);
    // Cuts a trailing incomplete triangle, so 8 indices become 6.
    mesh.indices.resize(mesh.indices.size() / 3 * 3);
    // Turns (0, 1, 2) into (0, 2, 1). This undoes the winding flip caused by negating x, and has
    // to happen before ComputeNormals, whose normals depend on the order.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    const char* why = nullptr;
    // Comes before ComputeNormals, which looks up vertices by index without any check of its own.
    if (!mesh.Validate(&why)) {
        Log::Error("glTF '{}': mesh '{}': {}; primitive skipped", src.file, meshName, why);
        return false;
    }
    if (!hasNormals) ComputeNormals(mesh);
    // Still the file's material number, or -1 for none. ReadGltf checks it against the material
    // list.
    out.material = p.material;
    return true;
}

// Converts to 8-bit RGBA. On failure it returns an empty image rather than nothing, so the caller
// can store it and later images keep their numbers.
Image ConvertImage(const tinygltf::Image& in, const std::string& file, size_t index) {
    Image out;
    if (in.width <= 0 || in.height <= 0 || in.component < 1 || in.component > 4 ||
        (in.bits != 8 && in.bits != 16)) {
        Log::Error("glTF '{}': image {} could not be decoded", file, index);
        return out;
    }
    const size_t pixels = static_cast<size_t>(in.width) * static_cast<size_t>(in.height);
    const size_t bytesPer = static_cast<size_t>(in.bits / 8);
    const size_t components = static_cast<size_t>(in.component);
    // A 2 x 2 RGB image with 16 bits per channel needs 4 * 3 * 2 = 24 bytes. Without this test the
    // copy loop would read past the end.
    if (in.image.size() < pixels * components * bytesPer) {
        Log::Error("glTF '{}': image {} has too little pixel data", file, index);
        return out;
    }
    out.width = in.width;
    out.height = in.height;
    out.pixels.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        // Alpha starts opaque, for images that have no alpha channel.
        uint8_t c[4] = {0, 0, 0, 255};
        // With 16-bit RGB, pixel 2's green is at (2 * 3 + 1) * 2 + 1 = byte 15. With 8 bits the
        // added offset is 0.
        for (size_t k = 0; k < components; ++k)
            c[k] = in.image[(i * components + k) * bytesPer + (bytesPer - 1)];  // 16-bit: keep the high byte
        if (components == 1) c[1] = c[2] = c[0];
        // Two components are grey and alpha. Alpha is moved out of c[1] before grey overwrites it:
        // (90, 40) becomes (90, 90, 90, 40).
        if (components == 2) {
            c[3] = c[1];
            c[1] = c[2] = c[0];
        }
        std::memcpy(&out.pixels[i * 4], c, 4);
    }
    return out;
}

// The JSON part of a .gltf (all of it) or a .glb (its first chunk); empty when a .glb is too short.
std::string_view JsonPart(std::string_view bytes, bool binary) {
    if (!binary) return bytes;
    // A .glb starts with a 12-byte file header. Each chunk then has 8 bytes of its own, the first
    // four of which give its length.
    constexpr size_t kHeader = 12, kChunkHeader = 8;
    if (bytes.size() < kHeader + kChunkHeader) return {};
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + kHeader, sizeof length);
    // substr cuts a length that runs past the end down to the bytes present, and the size test
    // above keeps the start in range. The result is a view into `bytes`, not a copy.
    return bytes.substr(kHeader + kChunkHeader, length);
}

// Leaves each node one parent at most, no cycles and every child listed once, so that whoever walks the
// hierarchy ends; the nodes the scene lists are roots. False when the tree is deeper than kMaxNodeDepth.
bool SettleHierarchy(Model& model, const std::vector<int>& sceneNodes,
                     const std::vector<std::vector<int>>& authoredChildren) {
    // Works on a separate parent table in three steps: choose a parent for each node, cut loops
    // while measuring depth, then write parents and children to the model. Because writing comes
    // last, a false return leaves the model's links as they were.
    const size_t count = model.nodes.size();
    std::vector<int> parent(count, -1);
    std::vector<bool> isSceneNode(count, false);
    for (int n : sceneNodes)
        if (n >= 0 && static_cast<size_t>(n) < count) isSceneNode[static_cast<size_t>(n)] = true;
    // The first node to list a child gets it: if nodes 0 and 1 both list node 2, its parent is 0.
    // Scene nodes are never given a parent, and a node listing itself is ignored.
    for (size_t i = 0; i < count; ++i)
        for (int child : authoredChildren[i])
            if (child >= 0 && static_cast<size_t>(child) < count && child != static_cast<int>(i) &&
                !isSceneNode[static_cast<size_t>(child)] && parent[static_cast<size_t>(child)] < 0)
                parent[static_cast<size_t>(child)] = static_cast<int>(i);
    // Depths, found without recursion; a chain that comes back to itself is cut where it closes.
    std::vector<int> depth(count, 0);  // 0: not known yet
    std::vector<bool> onChain(count, false);
    std::vector<int> chain;
    // Has no increment in its header, because after a cut the same node has to be walked again. If
    // 0 and 1 are each other's parent, the walk from 0 returns to 0 and cuts its parent link. The
    // second walk gives 0 depth 1, and node 1 then gets depth 2.
    for (size_t i = 0; i < count;) {
        chain.clear();
        int at = static_cast<int>(i);
        while (at >= 0 && depth[static_cast<size_t>(at)] == 0 && !onChain[static_cast<size_t>(at)]) {
            onChain[static_cast<size_t>(at)] = true;
            chain.push_back(at);
            at = parent[static_cast<size_t>(at)];
        }
        // The marks belong to a single walk. Left set, they would stop a later walk early and make
        // it look like a loop.
        for (int n : chain)
            onChain[static_cast<size_t>(n)] = false;
        // A walk ends above a root, at a node of known depth, or at a node already on the chain. A
        // valid node with depth 0 can only be the last case.
        if (at >= 0 && depth[static_cast<size_t>(at)] == 0) {
            parent[static_cast<size_t>(at)] = -1;  // the chain came back to `at`: cut it there, walk again
            continue;
        }
        // Counts down from the top of the chain, starting from the known depth it ran into, or
        // from 0 above a root, so roots have depth 1. Known depths end later walks early, which
        // keeps the work from growing with each node's full ancestry.
        int d = at >= 0 ? depth[static_cast<size_t>(at)] : 0;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            depth[static_cast<size_t>(*it)] = ++d;
        if (d > kMaxNodeDepth) return false;
        ++i;
    }
    std::vector<bool> listed(count, false);
    // Children are rebuilt from the settled parents but keep their authored order. A child that
    // went to another parent or was cut loose is left out, and a list such as 3, 3 becomes 3.
    for (size_t i = 0; i < count; ++i) {
        ModelNode& node = model.nodes[i];
        node.parent = parent[i];
        for (int child : authoredChildren[i]) {
            if (child < 0 || static_cast<size_t>(child) >= count) continue;
            const auto c = static_cast<size_t>(child);
            if (parent[c] != static_cast<int>(i) || listed[c]) continue;
            listed[c] = true;
            node.children.push_back(child);
        }
    }
    return true;
}

}  // namespace

// Reads the whole file into memory and hands it to ReadGltf, which does the conversion. The
// extension alone decides between binary and text, and the file's folder is passed on so that
// relative buffer and image paths can be resolved.
std::optional<Model> LoadGltf(const std::filesystem::path& path, const ImportOptions& options) {
    const std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("glTF '{}': cannot load: file not found", file);
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string extension = path.extension().string();
    // Lets .GLB count as .glb. The parameter is unsigned char because std::tolower is undefined
    // for negative values, which a plain char may hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ReadGltf(bytes.str(), extension == ".glb", file, path.parent_path(), options);
}

// Converts in order of dependence: images, materials, meshes, nodes, hierarchy, then skins and
// animations. Each list keeps the file's numbering, so indices can be carried over unchanged. Bad
// parts are logged and dropped where possible; nullopt is kept for files that cannot be parsed or
// are nested too deeply.
std::optional<Model> ReadGltf(std::string_view bytes, bool binary, const std::string& file,
                              const std::filesystem::path& baseDir, const ImportOptions& options) {
    // The importer turns nested JSON into values recursively: refuse deep files before it sees them.
    if (Data::BracketDepth(JsonPart(bytes, binary), kMaxDataNesting) > kMaxDataNesting) {
        Log::Error("glTF '{}': cannot load: nested deeper than {} levels", file, kMaxDataNesting);
        return std::nullopt;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string error, warning;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned int>(std::min<size_t>(bytes.size(), UINT32_MAX));
    const std::string base = baseDir.string();
    const bool ok = binary ? loader.LoadBinaryFromMemory(&gltf, &error, &warning, data, size, base)
                           : loader.LoadASCIIFromString(&gltf, &error, &warning, bytes.data(), size, base);
    // Logged before the result is checked, so warnings also appear for files that fail to load.
    if (!warning.empty()) Log::Warning("glTF '{}': {}", file, warning);
    if (!ok) {
        Log::Error("glTF '{}': cannot load: {}", file, error.empty() ? "unknown error" : error);
        return std::nullopt;
    }
    const Source src{gltf, file};
    Model model;

    // Broken images are stored as empty ones, and the material loop below tests for that before
    // pointing at one.
    for (size_t i = 0; i < gltf.images.size(); ++i)
        model.images.push_back(ConvertImage(gltf.images[i], file, i));

    for (const tinygltf::Material& m : gltf.materials) {
        ModelMaterial mat;
        mat.name = m.name;
        const auto& f = m.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            mat.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                             static_cast<float>(f[3])};
        // A material names a texture and the texture names an image. The model refers straight to
        // the image, and a link broken at either step leaves the material with its plain base
        // colour.
        const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0 && texture < static_cast<int>(gltf.textures.size())) {
            const int source = gltf.textures[static_cast<size_t>(texture)].source;
            if (source >= 0 && source < static_cast<int>(model.images.size()) &&
                !model.images[static_cast<size_t>(source)].Empty())
                mat.baseColorImage = source;
        }
        if (m.alphaMode == "BLEND") mat.blend = BlendMode::AlphaBlend;
        if (m.alphaMode == "MASK") mat.blend = BlendMode::Cutout;
        mat.alphaCutoff = static_cast<float>(m.alphaCutoff);
        mat.doubleSided = m.doubleSided;
        // The extension carries no settings, so its presence alone makes the material unlit.
        mat.lit = m.extensions.find("KHR_materials_unlit") == m.extensions.end();
        model.materials.push_back(mat);
    }

    for (const tinygltf::Mesh& m : gltf.meshes) {
        ModelMesh mesh;
        mesh.name = m.name;
        for (const tinygltf::Primitive& p : m.primitives) {
            ModelPrimitive prim;
            if (ConvertPrimitive(src, p, prim, m.name)) {
                // A material number past the end becomes -1, no material, so later lookups need
                // not check the upper bound.
                if (prim.material >= static_cast<int>(model.materials.size())) prim.material = -1;
                // Done before simplifying, so the levels are made from the optimised mesh.
                if (options.optimize) OptimizeMesh(prim.mesh);
                // Levels are built here for skinned meshes only. Each one is made from the full
                // mesh, not from the level before it, and a fraction that SimplifyMesh yields
                // nothing for is left out, so there may be fewer levels than fractions.
                if (options.levelsOfDetail && prim.mesh.Skinned())
                    for (float fraction : kLodFractions)
                        if (std::optional<MeshData> level = SimplifyMesh(prim.mesh, fraction))
                            prim.lods.push_back(std::move(*level));
                mesh.primitives.push_back(std::move(prim));
            }
        }
        // Kept even when it has no primitives left, because nodes refer to meshes by position.
        model.meshes.push_back(std::move(mesh));
    }

    model.nodes.resize(gltf.nodes.size());
    for (size_t i = 0; i < gltf.nodes.size(); ++i) {
        const tinygltf::Node& n = gltf.nodes[i];
        ModelNode& node = model.nodes[i];
        node.name = n.name;
        node.mesh = n.mesh < static_cast<int>(model.meshes.size()) ? n.mesh : -1;
        Vector3 t(0.0f), s(1.0f);
        Quaternion r = glm::identity<Quaternion>();
        // A node has either a matrix or separate parts. The matrix is taken apart: column 3 is the
        // translation, the lengths of the first three columns are the scale, and the columns
        // divided by those lengths are the rotation.
        if (n.matrix.size() == 16) {
            Matrix4 m;
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k)
                    m[c][k] = static_cast<float>(n.matrix[static_cast<size_t>(c * 4 + k)]);
            t = Vector3(m[3]);
            s = {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
            glm::mat3 rot{Vector3(m[0]) / s.x, Vector3(m[1]) / s.y, Vector3(m[2]) / s.z};
            // A negative determinant means the matrix mirrors, which a quaternion cannot express,
            // so the flip moves into the x scale. A scale of (1, 1, -1) becomes (-1, 1, 1) with a
            // half turn about y, which multiplies back to the same matrix.
            if (glm::determinant(rot) < 0) {
                s.x = -s.x;
                rot[0] = -rot[0];
            }
            r = glm::quat_cast(rot);
        } else {
            // Parts the file leaves out keep their identity values from above.
            if (n.translation.size() == 3)
                t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                     static_cast<float>(n.translation[2])};
            if (n.scale.size() == 3)
                s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                     static_cast<float>(n.scale[2])};
            // glTF stores x, y, z, w.
            if (n.rotation.size() == 4)
                r = Quaternion(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                               static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
        }
        // Mirror x: translation x flips; a rotation keeps its x axis component and flips y and z.
        node.position = {-t.x, t.y, t.z};
        // Normalised because rotations in a file may be slightly off unit length. MirrorKeys flips
        // the same components, so animated rotations agree with the ones stored here.
        node.rotation = glm::normalize(Quaternion(r.w, r.x, -r.y, -r.z));
        // Scale acts along the node's own axes and is the same on both sides of the mirror.
        node.scale = s;
    }
    // A file without a default scene uses its first one.
    const int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    std::vector<std::vector<int>> authoredChildren;
    // The raw child lists are kept apart from the model, since SettleHierarchy decides which of
    // the links survive.
    for (const tinygltf::Node& n : gltf.nodes)
        authoredChildren.push_back(n.children);
    const std::vector<int> noNodes;
    if (!SettleHierarchy(model,
                         scene < static_cast<int>(gltf.scenes.size())
                             ? gltf.scenes[static_cast<size_t>(scene)].nodes
                             : noNodes,
                         authoredChildren)) {
        Log::Error("glTF '{}': cannot load: nodes nested deeper than {} levels", file, kMaxNodeDepth);
        return std::nullopt;
    }

    // Runs after the meshes and nodes exist, because it assigns skins to nodes by reading both.
    ConvertSkinsAndAnimations(src, model);

    if (scene < static_cast<int>(gltf.scenes.size())) {
        // Nodes outside the chosen scene stay in model.nodes, where joints and channels can still
        // refer to them, but they are not added as roots.
        for (int n : gltf.scenes[static_cast<size_t>(scene)].nodes)
            if (n >= 0 && n < static_cast<int>(model.nodes.size()) &&
                model.nodes[static_cast<size_t>(n)].parent < 0)
                model.roots.push_back(n);
    } else {
        // With no scene to go by, each node left without a parent is a root.
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
    }
    return model;
}

}  // namespace Engine::Render

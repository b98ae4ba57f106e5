// glTF 2.0 import through tinygltf. glTF is right-handed with the asset's front toward +z; mirroring x
// turns it into our left-handed space with the front still toward +z. A mirror flips the apparent winding,
// so triangle order is reversed to keep fronts clockwise.
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Model.h"

namespace Engine::Render {

namespace {

struct Source {
    const tinygltf::Model& gltf;
    const std::string& file;
};

// Reads an accessor as floats, `components` per element (normalised integers scaled to 0..1 or -1..1).
bool ReadFloats(const Source& src, int accessorIndex, int components, std::vector<float>& out) {
    const auto& g = src.gltf;
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(g.accessors.size())) return false;
    const tinygltf::Accessor& a = g.accessors[static_cast<size_t>(accessorIndex)];
    if (a.sparse.isSparse || a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size()))
        return false;
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (have < components) return false;
    const tinygltf::BufferView& view = g.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(g.buffers.size())) return false;
    const std::vector<unsigned char>& data = g.buffers[static_cast<size_t>(view.buffer)].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const int stride = a.ByteStride(view);
    if (componentSize <= 0 || stride <= 0) return false;
    const size_t start = view.byteOffset + a.byteOffset;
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
                    std::memcpy(&v, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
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
                    return false;
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
        }
    }
    return true;
}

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
                return false;
        }
    }
    return true;
}

// Area-weighted vertex normals for meshes that bring none.
void ComputeNormals(MeshData& mesh) {
    for (Vertex& v : mesh.vertices)
        v.normal = Vector3(0.0f);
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
        if (v.normal == Vector3(0.0f)) v.normal = {0, 1, 0};
    }
}

bool ConvertPrimitive(const Source& src, const tinygltf::Primitive& p, ModelPrimitive& out,
                      const std::string& meshName) {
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
    const size_t count = positions.size() / 3;
    MeshData& mesh = out.mesh;
    mesh.vertices.resize(count);
    for (size_t i = 0; i < count; ++i)
        mesh.vertices[i].position = {-positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};

    std::vector<float> values;
    const auto normal = p.attributes.find("NORMAL");
    const bool hasNormals = normal != p.attributes.end() && ReadFloats(src, normal->second, 3, values) &&
                            values.size() == count * 3;
    if (hasNormals)
        for (size_t i = 0; i < count; ++i)
            mesh.vertices[i].normal = {-values[i * 3], values[i * 3 + 1], values[i * 3 + 2]};
    const auto uv = p.attributes.find("TEXCOORD_0");
    if (uv != p.attributes.end() && ReadFloats(src, uv->second, 2, values) && values.size() == count * 2)
        for (size_t i = 0; i < count; ++i)
            mesh.vertices[i].uv = {values[i * 2], values[i * 2 + 1]};
    const auto color = p.attributes.find("COLOR_0");
    if (color != p.attributes.end()) {
        const auto& accessor = src.gltf.accessors[static_cast<size_t>(color->second)];
        const int components = accessor.type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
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
        mesh.indices.resize(count);
        for (size_t i = 0; i < count; ++i)
            mesh.indices[i] = static_cast<uint32_t>(i);
    }
    mesh.indices.resize(mesh.indices.size() / 3 * 3);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    const char* why = nullptr;
    if (!mesh.Validate(&why)) {
        Log::Error("glTF '{}': mesh '{}': {}; primitive skipped", src.file, meshName, why);
        return false;
    }
    if (!hasNormals) ComputeNormals(mesh);
    out.material = p.material;
    return true;
}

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
    if (in.image.size() < pixels * components * bytesPer) {
        Log::Error("glTF '{}': image {} has too little pixel data", file, index);
        return out;
    }
    out.width = in.width;
    out.height = in.height;
    out.pixels.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t c[4] = {0, 0, 0, 255};
        for (size_t k = 0; k < components; ++k)
            c[k] = in.image[(i * components + k) * bytesPer + (bytesPer - 1)];  // 16-bit: keep the high byte
        if (components == 1) c[1] = c[2] = c[0];
        if (components == 2) {
            c[3] = c[1];
            c[1] = c[2] = c[0];
        }
        std::memcpy(&out.pixels[i * 4], c, 4);
    }
    return out;
}

}  // namespace

std::optional<Model> LoadGltf(const std::filesystem::path& path) {
    const std::string file = path.string();
    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string error, warning;
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const bool ok = extension == ".glb" ? loader.LoadBinaryFromFile(&gltf, &error, &warning, file)
                                        : loader.LoadASCIIFromFile(&gltf, &error, &warning, file);
    if (!warning.empty()) Log::Warning("glTF '{}': {}", file, warning);
    if (!ok) {
        Log::Error("glTF '{}': cannot load: {}", file, error.empty() ? "unknown error" : error);
        return std::nullopt;
    }
    const Source src{gltf, file};
    Model model;

    for (size_t i = 0; i < gltf.images.size(); ++i)
        model.images.push_back(ConvertImage(gltf.images[i], file, i));

    for (const tinygltf::Material& m : gltf.materials) {
        ModelMaterial mat;
        mat.name = m.name;
        const auto& f = m.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            mat.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                             static_cast<float>(f[3])};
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
        mat.lit = m.extensions.find("KHR_materials_unlit") == m.extensions.end();
        model.materials.push_back(mat);
    }

    for (const tinygltf::Mesh& m : gltf.meshes) {
        ModelMesh mesh;
        mesh.name = m.name;
        for (const tinygltf::Primitive& p : m.primitives) {
            ModelPrimitive prim;
            if (ConvertPrimitive(src, p, prim, m.name)) {
                if (prim.material >= static_cast<int>(model.materials.size())) prim.material = -1;
                mesh.primitives.push_back(std::move(prim));
            }
        }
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
        if (n.matrix.size() == 16) {
            Matrix4 m;
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k)
                    m[c][k] = static_cast<float>(n.matrix[static_cast<size_t>(c * 4 + k)]);
            t = Vector3(m[3]);
            s = {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
            glm::mat3 rot{Vector3(m[0]) / s.x, Vector3(m[1]) / s.y, Vector3(m[2]) / s.z};
            if (glm::determinant(rot) < 0) {
                s.x = -s.x;
                rot[0] = -rot[0];
            }
            r = glm::quat_cast(rot);
        } else {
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
        node.rotation = glm::normalize(Quaternion(r.w, r.x, -r.y, -r.z));
        node.scale = s;
        for (int child : n.children) {
            if (child < 0 || child >= static_cast<int>(gltf.nodes.size()) || child == static_cast<int>(i))
                continue;
            node.children.push_back(child);
        }
    }
    for (size_t i = 0; i < model.nodes.size(); ++i)
        for (int child : model.nodes[i].children)
            if (model.nodes[static_cast<size_t>(child)].parent < 0)
                model.nodes[static_cast<size_t>(child)].parent = static_cast<int>(i);

    const int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    if (scene < static_cast<int>(gltf.scenes.size())) {
        for (int n : gltf.scenes[static_cast<size_t>(scene)].nodes)
            if (n >= 0 && n < static_cast<int>(model.nodes.size()) &&
                model.nodes[static_cast<size_t>(n)].parent < 0)
                model.roots.push_back(n);
    } else {
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
    }
    return model;
}

}  // namespace Engine::Render

/*
 * Turns a frame's contents into ordered draw calls, one pass per camera, plus the screen quads.
 * Build validates meshes and computes their world bounds once, then PlanPass culls for each camera
 * and sorts what remains into opaque and transparent work. Meshes become entries in the pass's
 * instance list, while sprites, lines and particles become index ranges in its geometry stream.
 * Neighbouring calls with equal state are merged, so the sort orders decide how many calls remain.
 * The working lists are members that PlanPass clears and refills, so passes are planned one after
 * another.
 */
#include "engine/render/FramePlan.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Engine::Render {

namespace {

// The order of these values matters: the opaque sort uses the kind as a tie-break.
enum ItemKind : uint8_t { kMesh, kSprite, kLine, kParticles };

// Sorting by this key puts meshes that SameState can merge next to each other, so a field compared
// there belongs here too. The cutoff counts only for Cutout; otherwise -1 stands in, so a leftover
// value does not split a batch. MeshCall applies the same rule.
auto StateKey(const MeshInstance& instance) {
    const Material& m = instance.material;
    return std::make_tuple(m.shader.Key(), static_cast<int>(m.blend), m.mainTexture.Key(),
                           instance.mesh.Key(), m.lit, m.doubleSided,
                           m.blend == BlendMode::Cutout ? m.alphaCutoff : -1.0f, instance.boneCount > 0);
}

// The box the mesh can reach: a skinned vertex is a weighted mean of its bones' placements, so it stays in
// the box around the mesh bounds placed by each bone.
Bounds WorldBounds(const Bounds& local, const MeshInstance& instance, const std::vector<Matrix4>& bones) {
    if (instance.boneCount == 0) return TransformBounds(local, instance.transform);
    // The first bone seeds the box. Indexing needs no check here, because Build calls this only
    // for instances whose palette lies inside the frame's bones.
    Bounds out = TransformBounds(local, instance.transform * bones[instance.firstBone]);
    for (uint32_t b = 1; b < instance.boneCount; ++b) {
        const Bounds one = TransformBounds(local, instance.transform * bones[instance.firstBone + b]);
        out.min = glm::min(out.min, one.min);
        out.max = glm::max(out.max, one.max);
    }
    return out;
}

// The inverse transpose keeps normals perpendicular to their surface under uneven scale: scaling x
// by 2 scales the normal's x by 0.5. A transform that flattens the mesh has no inverse, so its own
// matrix is used.
glm::mat3 NormalMatrix(const Matrix4& model) {
    const glm::mat3 m(model);
    const float det = glm::determinant(m);
    if (std::fabs(det) < 1e-12f) return m;
    return glm::transpose(glm::inverse(m));
}

// Fills in only the state that decides merging; the caller sets first and count.
DrawCall MeshCall(const MeshInstance& instance) {
    const Material& m = instance.material;
    DrawCall call;
    call.mesh = instance.mesh;
    call.texture = m.mainTexture;
    call.shader = m.shader;
    call.blend = m.blend;
    call.alphaCutoff = m.blend == BlendMode::Cutout ? m.alphaCutoff : -1.0f;
    call.lit = m.lit;
    call.doubleSided = m.doubleSided;
    call.skinned = instance.boneCount > 0;
    return call;
}

// first and count are not compared, so the caller must make sure that the two ranges adjoin before
// merging.
bool SameState(const DrawCall& a, const DrawCall& b) {
    return a.dynamic == b.dynamic && a.mesh == b.mesh && a.texture == b.texture && a.shader == b.shader &&
           a.blend == b.blend && a.alphaCutoff == b.alphaCutoff && a.lit == b.lit &&
           a.doubleSided == b.doubleSided && a.skinned == b.skinned;
}

InstanceData MakeInstance(const MeshInstance& instance) {
    InstanceData d;
    d.model = instance.transform;
    d.normal = NormalMatrix(instance.transform);
    d.color = instance.material.color;
    d.uvTransform = {instance.material.textureScale, instance.material.textureOffset};
    // The palette start is stored per instance, so skinned instances with different bones can
    // still share a draw call.
    d.firstBone = instance.firstBone;
    return d;
}

// Signed distance along the view axis, negative behind the camera. It is not the straight-line
// distance.
float Depth(const ViewBasis& view, const Vector3& p) {
    return glm::dot(p - view.position, view.forward);
}

Bounds LineBounds(const Line& line) {
    Bounds b{};
    bool first = true;
    for (const Vector3& p : line.points) {
        const Vector3 w = Vector3(line.transform * Vector4(p, 1.0f));
        if (first) {
            b = {w, w};
            first = false;
        }
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    // The ribbon reaches half its width to either side of the points in a direction that depends
    // on the camera, so the box grows by that much on every axis.
    const Vector3 pad(line.width * 0.5f);
    return {b.min - pad, b.max + pad};
}

}  // namespace

void FramePlanner::Build(const Frame& frame, ScreenSize screen, const PlanResources& resources,
                         RenderStats& stats) {
    stats = {};
    _missing.clear();
    _badPalettes = 0;

    // Cameras in depth order; equal depths keep their list order.
    std::vector<uint32_t> order;
    order.reserve(frame.cameras.size());
    for (uint32_t i = 0; i < frame.cameras.size(); ++i) {
        // A camera whose rectangle rounds to no pixels gets no pass and is not counted in the
        // stats.
        const PixelRect r = CameraPixelRect(frame.cameras[i], screen);
        if (r.width > 0 && r.height > 0) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return frame.cameras[a].depth < frame.cameras[b].depth; });

    // Meshes that cannot be drawn are dropped once, not once per camera.
    std::vector<uint8_t> usable(frame.meshes.size(), 0);
    for (size_t i = 0; i < frame.meshes.size(); ++i) {
        const MeshInstance& m = frame.meshes[i];
        const Bounds* bounds = resources.meshBounds ? resources.meshBounds(m.mesh) : nullptr;
        if (!bounds) {
            // Each missing mesh is listed once however many instances name it, while skippedDraws
            // counts every instance.
            if (std::find(_missing.begin(), _missing.end(), m.mesh) == _missing.end())
                _missing.push_back(m.mesh);
            ++stats.skippedDraws;
            continue;
        }
        if (!m.material.shader.IsNull() && resources.shaderUsable &&
            !resources.shaderUsable(m.material.shader)) {
            ++stats.skippedDraws;
            continue;
        }
        // Rigid instances ignore firstBone.
        if (m.boneCount > 0 &&
            (m.boneCount > static_cast<uint32_t>(kMaxSkinJoints) || m.firstBone > frame.bones.size() ||
             m.boneCount > frame.bones.size() - m.firstBone)) {
            // The test subtracts instead of adding firstBone and boneCount, whose sum could wrap
            // around. With 10 bones, a palette of 3 starting at 8 fails because 3 > 10 - 8.
            // firstBone is compared first, so the subtraction itself cannot wrap.
            ++_badPalettes;
            ++stats.skippedDraws;
            continue;
        }
        usable[i] = 1;
    }
    _usable = std::move(usable);
    // Bounds do not depend on the camera, so all passes share them. Entries of unusable meshes are
    // not refreshed and must not be read; PlanPass checks _usable first.
    _worldBounds.resize(frame.meshes.size());
    for (size_t i = 0; i < frame.meshes.size(); ++i) {
        if (_usable[i])
            _worldBounds[i] =
                WorldBounds(*resources.meshBounds(frame.meshes[i].mesh), frame.meshes[i], frame.bones);
    }

    // The list grows but does not shrink, so passes keep their allocations from frame to frame.
    // Only the first _passCount entries belong to this frame.
    if (_passes.size() < order.size()) _passes.resize(order.size());
    _passCount = order.size();
    for (size_t p = 0; p < order.size(); ++p) {
        CameraPass& pass = _passes[p];
        pass.cameraIndex = order[p];
        pass.camera = frame.cameras[order[p]];
        pass.rect = CameraPixelRect(pass.camera, screen);
        pass.viewProjection = ViewProjectionMatrix(pass.camera, screen);
        pass.basis = ViewBasis::Of(pass.camera);
        pass.frustum = Frustum::FromMatrix(pass.viewProjection);
        // PlanPass reads the camera, basis and frustum, so they must be set before this call. The
        // draw lists counted below exist only after it.
        PlanPass(pass, frame, resources, stats);
        stats.drawCalls += static_cast<int>(pass.opaque.size() + pass.transparent.size());
    }
    stats.cameras = static_cast<int>(_passCount);

    BuildScreenGeometry(frame.screen, _screen);
    // A quad has six indices, so 12 indices count as 2 quads.
    stats.screenQuads = static_cast<int>(_screen.indices.size() / 6);
    stats.drawCalls += static_cast<int>(_screen.draws.size());
}

void FramePlanner::PlanPass(CameraPass& pass, const Frame& frame, const PlanResources& resources,
                            RenderStats& stats) {
    pass.instances.clear();
    pass.geometry.Clear();
    pass.opaque.clear();
    pass.transparent.clear();
    _opaqueMeshes.clear();
    _opaqueItems.clear();
    _transparentItems.clear();
    const uint32_t mask = pass.camera.cullingMask;
    const ViewBasis& view = pass.basis;

    for (uint32_t i = 0; i < frame.meshes.size(); ++i) {
        if (!_usable[i]) continue;
        const MeshInstance& m = frame.meshes[i];
        // The cull and draw counters add up over all cameras: a mesh seen by two cameras counts as
        // drawn twice.
        if ((m.layers & mask) == 0) {
            ++stats.meshesLayerCulled;
            continue;
        }
        if (!pass.frustum.Intersects(_worldBounds[i])) {
            ++stats.meshesFrustumCulled;
            continue;
        }
        ++stats.meshesDrawn;
        // Transparent meshes need a depth for back-to-front order. Opaque ones are grouped by
        // state, so only their index is kept.
        if (m.material.IsTransparent())
            _transparentItems.push_back({Depth(view, _worldBounds[i].Center()), kMesh, i});
        else
            _opaqueMeshes.push_back(i);
    }

    for (uint32_t i = 0; i < frame.sprites.size(); ++i) {
        const Sprite& s = frame.sprites[i];
        if ((s.layers & mask) == 0) {
            ++stats.spritesLayerCulled;
            continue;
        }
        Vector3 center;
        float radius;
        SpriteBoundingSphere(s, center, radius);
        if (!pass.frustum.Intersects(center, radius)) {
            ++stats.spritesFrustumCulled;
            continue;
        }
        ++stats.spritesDrawn;
        // The depth is taken at the pivot, not at the middle of the image.
        const Item item{Depth(view, s.position), kSprite, i};
        (s.blend == BlendMode::AlphaBlend || s.blend == BlendMode::Additive ? _transparentItems
                                                                            : _opaqueItems)
            .push_back(item);
    }

    for (uint32_t i = 0; i < frame.lines.size(); ++i) {
        const Line& l = frame.lines[i];
        if ((l.layers & mask) == 0 || l.points.size() < 2) continue;
        const Bounds b = LineBounds(l);
        if (!pass.frustum.Intersects(b)) continue;
        ++stats.linesDrawn;
        const Item item{Depth(view, b.Center()), kLine, i};
        (l.blend == BlendMode::AlphaBlend || l.blend == BlendMode::Additive ? _transparentItems
                                                                            : _opaqueItems)
            .push_back(item);
    }

    for (uint32_t i = 0; i < frame.particles.size(); ++i) {
        const ParticleDraw& d = frame.particles[i];
        if ((d.layers & mask) == 0 || d.particles.empty()) continue;
        // A buffer is sorted as one item by the mean position of its particles, so two overlapping
        // buffers do not interleave. Empty buffers were skipped above, which keeps the division
        // below valid. There is no frustum test for particles.
        Vector3 sum{0.0f};
        for (const Particle& p : d.particles)
            sum += p.position;
        stats.particlesDrawn += static_cast<int>(d.particles.size());
        const Item item{Depth(view, sum / static_cast<float>(d.particles.size())), kParticles, i};
        (d.blend == BlendMode::AlphaBlend || d.blend == BlendMode::Additive ? _transparentItems
                                                                            : _opaqueItems)
            .push_back(item);
    }

    // This must run before EmitItems, because it merges with the last opaque call without checking
    // that the ranges adjoin. That holds only while it alone has added instances.
    EmitOpaqueMeshes(pass, frame);
    // Opaque camera-facing geometry: nearest slice first, so the depth test rejects the hidden parts of a
    // crowd before they are shaded; inside a slice grouped by texture and mode so each group is one call.
    const float slice = options.spriteDepthSlice;
    const auto Slice = [slice](float distance) {
        // A slice size that is zero, negative, NaN or infinite puts everything in slice 0, leaving
        // only the grouping by state. With a size of 2, distances 3.9 and 4.1 fall into slices 1
        // and 2.
        if (!(slice > 0) || std::isinf(slice)) return 0.0f;
        return std::floor(distance / slice);
    };
    std::sort(_opaqueItems.begin(), _opaqueItems.end(), [&](const Item& a, const Item& b) {
        // All three branches must return the same tuple type. Distance comes after the state, so
        // it orders items only within a group, and the index settles exact ties so the result is
        // repeatable.
        const auto key = [&](const Item& it) {
            if (it.kind == kSprite) {
                const Sprite& s = frame.sprites[it.index];
                return std::make_tuple(Slice(it.distance), s.texture.Key(), static_cast<int>(s.blend),
                                       s.alphaCutoff, it.kind, it.distance, it.index);
            }
            if (it.kind == kLine) {
                const Line& l = frame.lines[it.index];
                return std::make_tuple(Slice(it.distance), l.texture.Key(), static_cast<int>(l.blend), 0.5f,
                                       it.kind, it.distance, it.index);
            }
            const ParticleDraw& d = frame.particles[it.index];
            return std::make_tuple(Slice(it.distance), d.texture.Key(), static_cast<int>(d.blend), 0.5f,
                                   it.kind, it.distance, it.index);
        };
        return key(a) < key(b);
    });
    EmitItems(pass, frame, resources, _opaqueItems, pass.opaque, stats);
    // Blending needs the farthest item first. The stable sort leaves items at equal depth in the
    // order they were added: meshes, sprites, lines, then particles, each in list order.
    std::stable_sort(_transparentItems.begin(), _transparentItems.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    EmitItems(pass, frame, resources, _transparentItems, pass.transparent, stats);
}

void FramePlanner::EmitOpaqueMeshes(CameraPass& pass, const Frame& frame) {
    std::sort(_opaqueMeshes.begin(), _opaqueMeshes.end(),
              [&](uint32_t a, uint32_t b) { return StateKey(frame.meshes[a]) < StateKey(frame.meshes[b]); });
    for (uint32_t i : _opaqueMeshes) {
        const MeshInstance& m = frame.meshes[i];
        DrawCall call = MeshCall(m);
        // The index is read before the push, so it names this mesh's own instance. Meshes with
        // states A, A, B give one call with first 0 and count 2, then one with first 2 and count
        // 1.
        call.first = static_cast<uint32_t>(pass.instances.size());
        pass.instances.push_back(MakeInstance(m));
        if (!pass.opaque.empty() && SameState(pass.opaque.back(), call)) {
            ++pass.opaque.back().count;
        } else {
            call.count = 1;
            pass.opaque.push_back(call);
        }
    }
}

// Emits items strictly in the given order and merges only with the last call, so the back-to-front
// order survives. For meshes first and count refer to instances; for the other kinds they refer to
// indices in the geometry stream.
void FramePlanner::EmitItems(CameraPass& pass, const Frame& frame, const PlanResources& resources,
                             std::vector<Item>& items, std::vector<DrawCall>& calls, RenderStats&) {
    for (const Item& item : items) {
        DrawCall call;
        // Read before anything is appended, so the difference afterwards is exactly what this item
        // added.
        const uint32_t firstIndex = static_cast<uint32_t>(pass.geometry.indices.size());
        switch (item.kind) {
            case kMesh: {
                const MeshInstance& m = frame.meshes[item.index];
                call = MeshCall(m);
                call.first = static_cast<uint32_t>(pass.instances.size());
                call.count = 1;
                pass.instances.push_back(MakeInstance(m));
                break;
            }
            case kSprite: {
                const Sprite& s = frame.sprites[item.index];
                if (options.spriteOutlines || !s.outline.valid) {
                    AppendSprite(pass.geometry, s, pass.basis);
                } else {
                    // The frame is read-only, so the outline is switched off on a copy, which
                    // makes AppendSprite take its quad path.
                    Sprite whole = s;
                    whole.outline.valid = false;
                    AppendSprite(pass.geometry, whole, pass.basis);
                }
                call.texture = s.texture;
                call.blend = s.blend;
                call.alphaCutoff = s.blend == BlendMode::Cutout ? s.alphaCutoff : -1.0f;
                break;
            }
            case kLine: {
                const Line& l = frame.lines[item.index];
                AppendLine(pass.geometry, l, pass.basis);
                call.texture = l.texture;
                call.blend = l.blend;
                call.alphaCutoff = l.blend == BlendMode::Cutout ? 0.5f : -1.0f;
                break;
            }
            default: {
                const ParticleDraw& d = frame.particles[item.index];
                AppendParticles(pass.geometry, d.particles, pass.basis, _scratch);
                call.texture = !d.texture.IsNull() ? d.texture : resources.particleTexture;
                call.blend = d.blend;
                call.alphaCutoff = d.blend == BlendMode::Cutout ? 0.5f : -1.0f;
                break;
            }
        }
        if (item.kind != kMesh) {
            call.dynamic = true;
            call.doubleSided = true;
            call.first = firstIndex;
            call.count = static_cast<uint32_t>(pass.geometry.indices.size()) - firstIndex;
            // A line whose points all coincide passes the earlier count test but appends nothing,
            // and would otherwise leave an empty call.
            if (call.count == 0) continue;
        }
        // Neighbours with the same state merge into one call (instances and stream ranges are contiguous).
        if (!calls.empty() && SameState(calls.back(), call) &&
            calls.back().first + calls.back().count == call.first) {
            // Two plain sprites with the same state cover indices 0 to 5 and 6 to 11. Since 0 + 6
            // equals the second one's first, they become one call with count 12. A mesh drawn
            // between them would be the last call and so keep them apart.
            calls.back().count += call.count;
        } else {
            calls.push_back(call);
        }
    }
}

}  // namespace Engine::Render

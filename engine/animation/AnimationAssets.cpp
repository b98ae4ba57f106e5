/*
 * Turns JSON text into clips, controllers, override sets and clip event lists, stopping at the
 * first fault. A Load function fetches an asset's text and hands it to the matching Read...Text
 * function, which parses it and runs one reader over the root. The readers fill their output as
 * they go and share one LoadContext: Scope objects mark the place being read, and Fail records the
 * error and yields the false that travels back up the calls. A half-filled value is dropped at the
 * top, so readers do not undo partial work. Clip event lists need a further step, ApplyClipEvents,
 * to reach clips already loaded.
 */
#include "engine/animation/AnimationAssets.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace Engine::Animation {
namespace {

using Scope = LoadContext::Scope;

// Expects an object, so callers put IsObject ahead of it in the same || chain. Refusing unlisted
// keys turns a misspelt optional key, such as "lop" for "loop", into an error; it would otherwise
// pass as absent and the default would stand. A new key has to be added to its caller's list as
// well as read, or files using it are refused.
bool CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed, LoadContext& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            return ctx.Fail(fmt::format("unknown key \"{}\"", it.key()));
    return true;
}

// Relies on Fail yielding false, which lets callers chain this ahead of checks that need an
// object.
bool IsObject(const Json& j, LoadContext& ctx) {
    return j.is_object() || ctx.Fail("expected an object");
}

// The pointer leads into the parsed document and owns nothing, so it holds only while that
// document lives. Null means the key is absent; a key holding JSON null still gives a pointer and
// goes on to the reader's type check.
const Json* Find(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// An absent optional key counts as success and leaves `out` as it was, so the caller's default
// stands. `required` covers absence only: a key that is present must hold non-empty text either
// way, so a layer with "default": "" is refused.
bool ReadText(const Json& object, const char* key, std::string& out, LoadContext& ctx, bool required = true) {
    const Json* j = Find(object, key);
    if (!j) return !required || ctx.Fail(fmt::format("missing \"{}\"", key));
    // Opened after the absence check, so a missing key is reported at the enclosing object and a
    // bad value at the key itself.
    Scope s(ctx, key);
    const std::string* text = Data::Text(*j);
    if (!text || text->empty()) return ctx.Fail("expected a non-empty text");
    out = *text;
    return true;
}

// Optional unless told otherwise, the reverse of ReadText, so a call that must have the number
// passes true. The type is tested apart from the conversion so that a number ReadReal turns down
// is reported as out of range, not as a wrong type.
bool ReadFloat(const Json& object, const char* key, float& out, LoadContext& ctx, bool required = false) {
    const Json* j = Find(object, key);
    if (!j) return !required || ctx.Fail(fmt::format("missing \"{}\"", key));
    Scope s(ctx, key);
    if (!j->is_number()) return ctx.Fail("expected a number");
    if (!Data::ReadReal(*j, out)) return ctx.Fail("number out of range");
    return true;
}

// Has no required form: an absent key is success and `out` stays untouched. 0 and 1 are numbers in
// JSON, not booleans, and are refused.
bool ReadBool(const Json& object, const char* key, bool& out, LoadContext& ctx) {
    const Json* j = Find(object, key);
    if (!j) return true;
    Scope s(ctx, key);
    if (!j->is_boolean()) return ctx.Fail("expected true or false");
    out = j->get<bool>();
    return true;
}

// Null has two meanings, told apart by `ok`: true for an absent key, false for a value that is not
// an array. The flag is set afresh on entry, so a caller reusing it must test it before the next
// call or lose the earlier failure.
const Json* ReadArray(const Json& object, const char* key, LoadContext& ctx, bool& ok) {
    ok = true;
    const Json* j = Find(object, key);
    if (!j) return nullptr;
    if (!j->is_array()) {
        Scope s(ctx, key);
        ok = ctx.Fail("expected an array");
        return nullptr;
    }
    return j;
}

// An absent key succeeds and leaves `out` alone, so callers that insist on the key test for it
// first, as ReadTree does with "type". Names must match exactly, case included. The choices are
// collected during the search, so a loop that ends without a match has the full list for the
// message, as in "expected one of step, linear, cubic". A value that is not text takes the same
// path.
template <class E>
bool ReadEnum(const Json& object, const char* key, E& out,
              std::initializer_list<std::pair<const char*, E>> names, LoadContext& ctx) {
    const Json* j = Find(object, key);
    if (!j) return true;
    Scope s(ctx, key);
    const std::string* text = Data::Text(*j);
    std::string list;
    for (const auto& [name, value] : names) {
        if (text && *text == name) {
            out = value;
            return true;
        }
        list += list.empty() ? name : fmt::format(", {}", name);
    }
    return ctx.Fail(fmt::format("expected one of {}", list));
}

// ---- clips ----

bool ReadInterpolation(const Json& object, Interpolation& out, bool allowCubic, LoadContext& ctx) {
    if (!ReadEnum(object, "interpolation", out,
                  {{"step", Interpolation::Step},
                   {"linear", Interpolation::Linear},
                   {"cubic", Interpolation::Cubic}},
                  ctx))
        return false;
    // Tested after ReadEnum so that "cubic" is recognised and refused with its own reason.
    // ReadEnum's scope has closed by now, so the place is named again for the error.
    if (out == Interpolation::Cubic && !allowCubic) {
        Scope s(ctx, "interpolation");
        return ctx.Fail("rotations take step or linear");
    }
    return true;
}

// Reads "keys": [[time, values...], ...] with ascending times in [0, length]; `read` takes the values.
template <class T, class ReadValue>
bool ReadKeys(const Json& object, float length, Curve<T>& curve, ReadValue read, LoadContext& ctx) {
    const Json* keys = Find(object, "keys");
    if (!keys) return ctx.Fail("missing \"keys\"");
    Scope s(ctx, "keys");
    // A curve that is present has at least one key; a bone that does not animate a value leaves
    // the whole curve out instead.
    if (!keys->is_array() || keys->empty()) return ctx.Fail("expected an array of at least one key");
    for (size_t i = 0; i < keys->size(); ++i) {
        Scope item(ctx, LoadContext::Index(i));
        const Json& key = (*keys)[i];
        float time = 0;
        // The order of tests matters: key[0] may be touched only once the key is known to be a
        // non-empty array. `read` can then count on at least one entry, which keeps the begin() +
        // 1 of the callers' slices in range.
        if (!key.is_array() || key.empty() || !Data::ReadReal(key[0], time))
            return ctx.Fail("expected [time, value...]");
        // Both ends are allowed: a length of 2 admits keys at 0 and at 2. With a length of 0 only
        // a single key at 0 fits.
        if (time < 0 || time > length) return ctx.Fail(fmt::format("time {} is outside 0..{}", time, length));
        // Equal times are refused too: after a key at 0.5, another at 0.5 fails and one at 0.6
        // passes. The gap between neighbouring keys is therefore above zero.
        if (!curve.times.empty() && time <= curve.times.back()) return ctx.Fail("key times must ascend");
        T value{};
        // `read` gets the whole key, time included, so its size checks count one entry more than
        // the value has.
        if (!read(key, value)) return false;
        // Pushed together, and only after both have been read, so times[i] and values[i] belong to
        // the same key.
        curve.times.push_back(time);
        curve.values.push_back(value);
    }
    return true;
}

// Serves both position and scale. A missing curve is success and stays without keys.
bool ReadVectorCurve(const Json& bone, const char* key, float length, VectorCurve& curve, LoadContext& ctx) {
    const Json* j = Find(bone, key);
    if (!j) return true;
    Scope s(ctx, key);
    if (!IsObject(*j, ctx) || !CheckKeys(*j, {"interpolation", "keys"}, ctx) ||
        !ReadInterpolation(*j, curve.interpolation, true, ctx))
        return false;
    return ReadKeys(
        *j, length, curve,
        [&](const Json& k, Vector3& v) {
            float xyz[3];
            // The size is tested first so that the slice holds exactly the three numbers asked
            // for: [0.5, 0, 0.1, 0] has size 4 and gives {0, 0.1, 0}.
            if (k.size() != 4 || !Detail::ReadNumbers(Json(k.begin() + 1, k.end()), xyz, 3))
                return ctx.Fail("expected [time, x, y, z]");
            v = {xyz[0], xyz[1], xyz[2]};
            return true;
        },
        ctx);
}

bool ReadRotationCurve(const Json& bone, float length, RotationCurve& curve, LoadContext& ctx) {
    const Json* j = Find(bone, "rotation");
    if (!j) return true;
    Scope s(ctx, "rotation");
    if (!IsObject(*j, ctx) || !CheckKeys(*j, {"interpolation", "keys"}, ctx) ||
        !ReadInterpolation(*j, curve.interpolation, false, ctx))
        return false;
    return ReadKeys(
        *j, length, curve,
        [&](const Json& k, Quaternion& q) {
            float n[4];
            const Json rest(k.begin() + 1, k.end());
            // The number of entries picks the form: four are a time and three angles, as in [0, 0,
            // 90, 0], and five are a time and a quaternion. Four entries that are not all numbers
            // fall through to the test for five and fail there.
            if (k.size() == 4 && Detail::ReadNumbers(rest, n, 3)) {
                q = Math::Euler({n[0], n[1], n[2]});
                return true;
            }
            if (k.size() != 5 || !Detail::ReadNumbers(rest, n, 4))
                return ctx.Fail("expected [time, x, y, z] in degrees or [time, x, y, z, w]");
            // The file writes x, y, z, w, while the constructor takes w first.
            const Quaternion raw{n[3], n[0], n[1], n[2]};
            const float size = glm::length(raw);
            // The division below makes the rotation unit length: [0, 0, 0, 0, 2] has w = 2 and
            // size 2, and ends with w = 1. A length near zero has no direction to keep, and huge
            // but finite components can overflow the length to infinity. Writing the comparison
            // negated also catches NaN.
            if (!(size > 1e-6f) || !std::isfinite(size)) return ctx.Fail("a rotation needs a length");
            q = raw / size;
            return true;
        },
        ctx);
}

// "events": [{"time", "name"[, "int"]}...] within 0..length, in file order.
bool ReadEvents(const Json& owner, float length, std::vector<ClipEvent>& out, LoadContext& ctx) {
    bool ok = true;
    const Json* events = ReadArray(owner, "events", ctx, ok);
    if (!events) return ok;
    Scope s(ctx, "events");
    for (size_t i = 0; i < events->size(); ++i) {
        Scope item(ctx, LoadContext::Index(i));
        const Json& e = (*events)[i];
        ClipEvent event;
        if (!IsObject(e, ctx) || !CheckKeys(e, {"time", "name", "int"}, ctx) ||
            !ReadFloat(e, "time", event.time, ctx, true) || !ReadText(e, "name", event.name, ctx))
            return false;
        // An event exactly at 0 or at `length` is accepted.
        if (event.time < 0 || event.time > length) {
            Scope t(ctx, "time");
            return ctx.Fail(fmt::format("{} is outside 0..{}", event.time, length));
        }
        if (const Json* arg = Find(e, "int")) {
            Scope a(ctx, "int");
            if (!Data::ReadInteger(*arg, event.intArg))
                return ctx.Fail("expected a whole number that fits an int");
            // Tells an event given "int": 0 apart from one with no "int" at all.
            event.hasInt = true;
        }
        out.push_back(std::move(event));
    }
    return true;
}

// Stable, so events at the same time keep the order they had in the vector. For ApplyClipEvents,
// which appends, that puts the clip's own events ahead of added ones at the same time.
void SortEvents(std::vector<ClipEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

bool ReadClip(const Json& root, Clip& clip, LoadContext& ctx) {
    if (!IsObject(root, ctx) ||
        !CheckKeys(root, {"name", "length", "loop", "bones", "floats", "flags", "events"}, ctx))
        return false;
    // The length is read before the curves and events because their times are checked against it.
    // That is an order of calls only: keys are looked up by name, so the file may list them in
    // another order.
    if (!ReadText(root, "name", clip.name, ctx) || !ReadFloat(root, "length", clip.length, ctx, true) ||
        !ReadBool(root, "loop", clip.loop, ctx))
        return false;
    // Zero passes, and leaves room only for keys and events at time 0.
    if (clip.length < 0) {
        Scope s(ctx, "length");
        return ctx.Fail("must not be negative");
    }
    bool ok = true;
    if (const Json* bones = ReadArray(root, "bones", ctx, ok)) {
        Scope s(ctx, "bones");
        for (size_t i = 0; i < bones->size(); ++i) {
            Scope item(ctx, LoadContext::Index(i));
            const Json& b = (*bones)[i];
            BoneCurves curves;
            if (!IsObject(b, ctx) || !CheckKeys(b, {"bone", "position", "rotation", "scale"}, ctx) ||
                !ReadText(b, "bone", curves.bone, ctx) ||
                !ReadVectorCurve(b, "position", clip.length, curves.position, ctx) ||
                !ReadRotationCurve(b, clip.length, curves.rotation, ctx) ||
                !ReadVectorCurve(b, "scale", clip.length, curves.scale, ctx))
                return false;
            clip.bones.push_back(std::move(curves));
        }
    }
    // The block above is skipped both when "bones" is absent and when it is not an array, and this
    // test tells the two apart. It has to come before the next ReadArray, which resets `ok`.
    if (!ok) return false;
    if (const Json* floats = ReadArray(root, "floats", ctx, ok)) {
        Scope s(ctx, "floats");
        for (size_t i = 0; i < floats->size(); ++i) {
            Scope item(ctx, LoadContext::Index(i));
            const Json& f = (*floats)[i];
            PropertyCurve curve;
            if (!IsObject(f, ctx) || !CheckKeys(f, {"path", "interpolation", "keys"}, ctx) ||
                !ReadText(f, "path", curve.path, ctx) ||
                !ReadInterpolation(f, curve.curve.interpolation, true, ctx))
                return false;
            const bool read = ReadKeys(
                f, clip.length, curve.curve,
                [&](const Json& k, float& v) {
                    if (k.size() != 2 || !Data::ReadReal(k[1], v)) return ctx.Fail("expected [time, value]");
                    return true;
                },
                ctx);
            if (!read) return false;
            clip.floats.push_back(std::move(curve));
        }
    }
    if (!ok) return false;
    if (const Json* flags = ReadArray(root, "flags", ctx, ok)) {
        Scope s(ctx, "flags");
        for (size_t i = 0; i < flags->size(); ++i) {
            Scope item(ctx, LoadContext::Index(i));
            const Json& f = (*flags)[i];
            ActiveCurve curve;
            // Set here because CheckKeys below allows no "interpolation" on a flag; a boolean has
            // nothing between its two values.
            curve.curve.interpolation = Interpolation::Step;
            if (!IsObject(f, ctx) || !CheckKeys(f, {"path", "keys"}, ctx) ||
                !ReadText(f, "path", curve.path, ctx))
                return false;
            const bool read = ReadKeys(
                f, clip.length, curve.curve,
                [&](const Json& k, bool& v) {
                    if (k.size() != 2 || !k[1].is_boolean())
                        return ctx.Fail("expected [time, true or false]");
                    v = k[1].get<bool>();
                    return true;
                },
                ctx);
            if (!read) return false;
            clip.flags.push_back(std::move(curve));
        }
    }
    if (!ok) return false;
    if (!ReadEvents(root, clip.length, clip.events, ctx)) return false;
    // ReadEvents keeps file order and does not ask for ascending times as ReadKeys does, so the
    // events are put in time order here.
    SortEvents(clip.events);
    return ok;
}

// ---- controllers ----

bool ReadTree(const Json& j, Controller& c, int& index, LoadContext& ctx);

// Shared by states and blend tree children. Equal flags mean both keys or neither, so one
// comparison refuses both cases. A clip is stored by name without being looked up; a tree is added
// to c.trees and motion.tree receives its index.
bool ReadMotion(const Json& owner, Motion& motion, Controller& c, LoadContext& ctx) {
    const bool hasClip = owner.contains("clip"), hasTree = owner.contains("tree");
    if (hasClip == hasTree) return ctx.Fail("needs either a \"clip\" or a \"tree\"");
    if (hasClip) return ReadText(owner, "clip", motion.clip, ctx);
    Scope s(ctx, "tree");
    return ReadTree(owner["tree"], c, motion.tree, ctx);
}

bool ReadTree(const Json& j, Controller& c, int& index, LoadContext& ctx) {
    // ReadMotion and ReadTree call each other for nested trees, so nesting in the file becomes
    // depth on the call stack. This bounds it before going further down.
    if (ctx.path.size() > size_t(kMaxDataNesting)) return ctx.Fail("blend trees nested too deep");
    if (!IsObject(j, ctx) || !CheckKeys(j, {"type", "parameter", "parameterY", "children"}, ctx))
        return false;
    // The tree takes its slot before its children, so a child's index is always greater than its parent's.
    index = int(c.trees.size());
    // Trees of all layers share this one vector and are numbered depth first. Starting from an
    // empty vector, a root whose children are A, holding C, and then B gives root 0, A 1, C 2 and
    // B 3.
    c.trees.emplace_back();
    // Built as a local, not through a reference into c.trees, because reading the children can
    // grow that vector and move its elements. `index` refers to a motion held outside the vector,
    // so it stays valid through the growth.
    BlendTree tree;
    if (!j.contains("type")) return ctx.Fail("missing \"type\"");
    // The type must be known before the rest of the chain runs, since it decides whether
    // "parameterY" is required: optional for 1d, mandatory for the two directional types.
    if (!ReadEnum(j, "type", tree.type,
                  {{"1d", BlendTreeType::Simple1D},
                   {"simpleDirectional2d", BlendTreeType::SimpleDirectional2D},
                   {"freeformDirectional2d", BlendTreeType::FreeformDirectional2D}},
                  ctx) ||
        !ReadText(j, "parameter", tree.parameter, ctx) ||
        !ReadText(j, "parameterY", tree.parameterY, ctx, tree.type != BlendTreeType::Simple1D))
        return false;
    bool ok = true;
    const Json* children = ReadArray(j, "children", ctx, ok);
    if (!ok) return false;
    if (!children) return ctx.Fail("missing \"children\"");
    Scope s(ctx, "children");
    for (size_t i = 0; i < children->size(); ++i) {
        Scope item(ctx, LoadContext::Index(i));
        const Json& k = (*children)[i];
        BlendChild child;
        if (!IsObject(k, ctx) || !CheckKeys(k, {"clip", "tree", "threshold", "position", "timeScale"}, ctx) ||
            !ReadMotion(k, child.motion, c, ctx) || !ReadFloat(k, "timeScale", child.timeScale, ctx))
            return false;
        // Without the key the child keeps its default scale, which goes through this test as well.
        // The negated form refuses NaN along with zero and negative values.
        if (!(child.timeScale > 0)) {
            Scope t(ctx, "timeScale");
            return ctx.Fail("must be above 0");
        }
        // CheckKeys accepts "threshold" and "position" on a child of either kind of tree; only the
        // one that fits the tree's type is read, and that one is required.
        if (tree.type == BlendTreeType::Simple1D) {
            if (!ReadFloat(k, "threshold", child.threshold, ctx, true)) return false;
        } else {
            if (!k.contains("position")) return ctx.Fail("missing \"position\"");
            Scope p(ctx, "position");
            float xy[2];
            if (!Detail::ReadNumbers(k["position"], xy, 2)) return ctx.Fail("expected [x, y]");
            child.position = {xy[0], xy[1]};
        }
        tree.children.push_back(std::move(child));
    }
    // Fills the slot taken at the start. An early return leaves an empty tree in it, which is
    // harmless because the failure discards the whole controller.
    c.trees[size_t(index)] = std::move(tree);
    return true;
}

// `any` marks the anyState list, whose entries alone may carry "canTransitionToSelf". In a state's
// own transitions CheckKeys refuses that key, so the ReadBool below finds nothing and the default
// stays.
bool ReadTransitions(const Json& owner, const char* key, std::vector<Transition>& out, bool any,
                     LoadContext& ctx) {
    bool ok = true;
    const Json* list = ReadArray(owner, key, ctx, ok);
    if (!list) return ok;
    Scope s(ctx, key);
    for (size_t i = 0; i < list->size(); ++i) {
        Scope item(ctx, LoadContext::Index(i));
        const Json& j = (*list)[i];
        Transition t;
        if (!IsObject(j, ctx)) return false;
        if (any ? !CheckKeys(j, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"},
                             ctx)
                : !CheckKeys(j, {"to", "conditions", "exitTime", "duration", "offset"}, ctx))
            return false;
        if (!ReadText(j, "to", t.to, ctx) || !ReadFloat(j, "duration", t.duration, ctx) ||
            !ReadFloat(j, "offset", t.offset, ctx) ||
            !ReadBool(j, "canTransitionToSelf", t.canTransitionToSelf, ctx))
            return false;
        // Read through a local so that an absent key leaves t.exitTime untouched, with no 0
        // written to it.
        if (j.contains("exitTime")) {
            float exit = 0;
            if (!ReadFloat(j, "exitTime", exit, ctx)) return false;
            t.exitTime = exit;
        }
        const Json* conditions = ReadArray(j, "conditions", ctx, ok);
        if (!ok) return false;
        if (conditions) {
            Scope cs(ctx, "conditions");
            for (size_t k = 0; k < conditions->size(); ++k) {
                Scope ci(ctx, LoadContext::Index(k));
                const Json& cj = (*conditions)[k];
                Condition cond;
                if (!IsObject(cj, ctx) || !CheckKeys(cj, {"parameter", "mode", "value"}, ctx) ||
                    !ReadText(cj, "parameter", cond.parameter, ctx))
                    return false;
                if (!cj.contains("mode")) return ctx.Fail("missing \"mode\"");
                if (!ReadEnum(cj, "mode", cond.mode,
                              {{"greater", ConditionMode::Greater},
                               {"less", ConditionMode::Less},
                               {"equals", ConditionMode::Equals},
                               {"notEquals", ConditionMode::NotEquals},
                               {"true", ConditionMode::True},
                               {"false", ConditionMode::False},
                               {"trigger", ConditionMode::Trigger}},
                              ctx))
                    return false;
                // The four comparing modes need a number to compare against, so "value" is
                // required for them. For true, false and trigger it may be left out, but if
                // present it must still be a number.
                const bool compares =
                    cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less ||
                    cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEquals;
                if (!ReadFloat(cj, "value", cond.threshold, ctx, compares)) return false;
                t.conditions.push_back(std::move(cond));
            }
        }
        out.push_back(std::move(t));
    }
    return true;
}

bool ReadParameters(const Json& root, Controller& c, LoadContext& ctx) {
    bool ok = true;
    const Json* list = ReadArray(root, "parameters", ctx, ok);
    if (!list) return ok;
    Scope s(ctx, "parameters");
    for (size_t i = 0; i < list->size(); ++i) {
        Scope item(ctx, LoadContext::Index(i));
        const Json& j = (*list)[i];
        Parameter p;
        if (!IsObject(j, ctx) || !CheckKeys(j, {"name", "type", "default"}, ctx) ||
            !ReadText(j, "name", p.name, ctx))
            return false;
        if (!j.contains("type")) return ctx.Fail("missing \"type\"");
        if (!ReadEnum(j, "type", p.type,
                      {{"float", ParameterType::Float},
                       {"int", ParameterType::Int},
                       {"bool", ParameterType::Bool},
                       {"trigger", ParameterType::Trigger}},
                      ctx))
            return false;
        // The type has been read by now and decides what the default may be: 1 will do for a float
        // or an int but not for a bool.
        if (const Json* d = Find(j, "default")) {
            Scope ds(ctx, "default");
            switch (p.type) {
                case ParameterType::Float:
                    if (!Data::ReadReal(*d, p.defaultFloat)) return ctx.Fail("expected a number");
                    break;
                case ParameterType::Int:
                    if (!Data::ReadInteger(*d, p.defaultInt))
                        return ctx.Fail("expected a whole number that fits an int");
                    break;
                case ParameterType::Bool:
                    if (!d->is_boolean()) return ctx.Fail("expected true or false");
                    p.defaultBool = d->get<bool>();
                    break;
                // A trigger's default is refused even when it is false, so the file cannot suggest
                // that a trigger starts out set.
                case ParameterType::Trigger:
                    return ctx.Fail("a trigger has no default");
            }
        }
        c.parameters.push_back(std::move(p));
    }
    return true;
}

bool ReadLayers(const Json& root, Controller& c, LoadContext& ctx) {
    bool ok = true;
    const Json* list = ReadArray(root, "layers", ctx, ok);
    // Tested ahead of the null check: both faults return null, and a wrong type already has its
    // own error, which "missing" would misstate.
    if (!ok) return false;
    if (!list) return ctx.Fail("missing \"layers\"");
    Scope s(ctx, "layers");
    for (size_t i = 0; i < list->size(); ++i) {
        Scope item(ctx, LoadContext::Index(i));
        const Json& j = (*list)[i];
        Layer layer;
        // "default" names a state, but the states are read further down, so the name is only
        // stored here and may be left out.
        if (!IsObject(j, ctx) ||
            !CheckKeys(j, {"name", "weight", "blending", "mask", "default", "states", "anyState"}, ctx) ||
            !ReadText(j, "name", layer.name, ctx) || !ReadFloat(j, "weight", layer.weight, ctx) ||
            !ReadEnum(j, "blending", layer.blending,
                      {{"override", LayerBlending::Override}, {"additive", LayerBlending::Additive}}, ctx) ||
            !ReadText(j, "default", layer.defaultState, ctx, false))
            return false;
        if (const Json* mask = ReadArray(j, "mask", ctx, ok)) {
            Scope m(ctx, "mask");
            for (size_t k = 0; k < mask->size(); ++k) {
                const std::string* bone = Data::Text((*mask)[k]);
                // The index scope is opened only on failure, as the place matters just for the
                // error.
                if (!bone || bone->empty()) {
                    Scope mi(ctx, LoadContext::Index(k));
                    return ctx.Fail("expected a bone name");
                }
                layer.maskBones.push_back(*bone);
            }
        }
        if (!ok) return false;
        const Json* states = ReadArray(j, "states", ctx, ok);
        if (!ok) return false;
        if (!states) return ctx.Fail("missing \"states\"");
        {
            // The enclosing block closes this scope before "anyState" is read, so errors there are
            // placed under the layer and not under "states".
            Scope ss(ctx, "states");
            for (size_t k = 0; k < states->size(); ++k) {
                Scope si(ctx, LoadContext::Index(k));
                const Json& sj = (*states)[k];
                State state;
                if (!IsObject(sj, ctx) ||
                    !CheckKeys(sj, {"name", "clip", "tree", "speed", "speedParameter", "loop", "transitions"},
                               ctx) ||
                    !ReadText(sj, "name", state.name, ctx) || !ReadMotion(sj, state.motion, c, ctx) ||
                    !ReadFloat(sj, "speed", state.speed, ctx) ||
                    !ReadText(sj, "speedParameter", state.speedParameter, ctx, false) ||
                    !ReadTransitions(sj, "transitions", state.transitions, false, ctx))
                    return false;
                // Read through a local so that a state without "loop" keeps what State starts
                // with, where false would be an explicit choice.
                if (sj.contains("loop")) {
                    bool loop = false;
                    if (!ReadBool(sj, "loop", loop, ctx)) return false;
                    state.loop = loop;
                }
                layer.states.push_back(std::move(state));
            }
        }
        if (!ReadTransitions(j, "anyState", layer.anyState, true, ctx)) return false;
        c.layers.push_back(std::move(layer));
    }
    return true;
}

bool ReadController(const Json& root, Controller& c, LoadContext& ctx) {
    if (!IsObject(root, ctx) || !CheckKeys(root, {"name", "parameters", "layers"}, ctx) ||
        !ReadText(root, "name", c.name, ctx) || !ReadParameters(root, c, ctx) || !ReadLayers(root, c, ctx))
        return false;
    // What only the whole controller can tell: targets, parameter types, duplicate names and hashes.
    const std::vector<std::string> problems = c.Problems();
    // Only the first problem is passed on, which keeps to one error line per file; a second one
    // shows up once the first is gone.
    if (!problems.empty()) {
        // Problems() already says "<place>: <reason>".
        ctx.error = ctx.file + ": " + problems.front();
        return false;
    }
    return true;
}

// Each entry becomes a pair of the clip's name and its replacement's: "Fire": "Pistol Fire" gives
// ("Fire", "Pistol Fire"). Neither name is looked up, so a set can be read before its clips are
// known.
bool ReadOverrides(const Json& root, OverrideSet& set, LoadContext& ctx) {
    if (!IsObject(root, ctx) || !CheckKeys(root, {"name", "overrides"}, ctx) ||
        !ReadText(root, "name", set.name, ctx))
        return false;
    const Json* map = Find(root, "overrides");
    if (!map) return ctx.Fail("missing \"overrides\"");
    Scope s(ctx, "overrides");
    if (!map->is_object()) return ctx.Fail("expected an object of clip names");
    for (auto it = map->begin(); it != map->end(); ++it) {
        Scope item(ctx, it.key());
        const std::string* replacement = Data::Text(it.value());
        // JSON permits an empty key, so this has to be tested by hand.
        if (it.key().empty()) return ctx.Fail("an empty clip name");
        if (!replacement || replacement->empty()) return ctx.Fail("expected the replacing clip's name");
        set.replacements.emplace_back(it.key(), *replacement);
    }
    return true;
}

// ---- clip events ----

bool ReadClipEvents(const Json& root, ClipEventSet& set, LoadContext& ctx) {
    if (!IsObject(root, ctx) || !CheckKeys(root, {"clips"}, ctx)) return false;
    bool ok = true;
    const Json* clips = ReadArray(root, "clips", ctx, ok);
    if (!ok) return false;
    if (!clips) return ctx.Fail("missing \"clips\"");
    Scope s(ctx, "clips");
    for (size_t i = 0; i < clips->size(); ++i) {
        Scope item(ctx, LoadContext::Index(i));
        const Json& c = (*clips)[i];
        ClipEventList list;
        // The clips' lengths are known only once the set meets them (ApplyClipEvents checks the times).
        if (!IsObject(c, ctx) || !CheckKeys(c, {"clip", "events"}, ctx) ||
            !ReadText(c, "clip", list.clip, ctx) ||
            !ReadEvents(c, std::numeric_limits<float>::max(), list.events, ctx))
            return false;
        // Entries are not merged: two for the same clip stay separate, and ApplyClipEvents adds
        // them one after the other.
        set.clips.push_back(std::move(list));
    }
    return true;
}

// Shared by the Read...Text functions, which supply the type and its reader. `value` leaves only
// if both parsing and reading succeed. `root` lives to the end of the if statement, so the
// pointers that Find hands out stay valid for the whole read.
template <class T, class Read>
std::optional<T> ReadFile(std::string_view text, std::string_view file, std::string* error, const char* kind,
                          Read read) {
    LoadContext ctx;
    ctx.file = std::string(file);
    T value;
    if (const std::optional<Json> root = ParseDataText(text, ctx); root && read(*root, value, ctx))
        return value;
    Log::Error("{}", ctx.error.empty() ? fmt::format("{}: (top): not a readable {}", file, kind) : ctx.error);
    if (error) *error = ctx.error;
    return std::nullopt;
}

// Keeps file access apart from parsing: `read` is one of the Read...Text functions, and assetPath
// serves both to find the file and to name it in errors. T appears only in the return type, so
// callers have to spell it out.
template <class T, class Read>
std::optional<T> LoadFile(std::string_view assetPath, std::string* error, Read read) {
    const std::optional<std::string> text = Assets::ReadText(assetPath);
    if (!text) {
        if (error) *error = fmt::format("{}: (top): missing or unreadable", assetPath);
        return std::nullopt;
    }
    return read(*text, assetPath, error);
}

}  // namespace

std::optional<Clip> ReadClipText(std::string_view text, std::string_view file, std::string* error) {
    return ReadFile<Clip>(text, file, error, "clip", ReadClip);
}

std::optional<Controller> ReadControllerText(std::string_view text, std::string_view file,
                                             std::string* error) {
    return ReadFile<Controller>(text, file, error, "controller", ReadController);
}

std::optional<OverrideSet> ReadOverrideSetText(std::string_view text, std::string_view file,
                                               std::string* error) {
    return ReadFile<OverrideSet>(text, file, error, "override set", ReadOverrides);
}

std::optional<ClipEventSet> ReadClipEventsText(std::string_view text, std::string_view file,
                                               std::string* error) {
    return ReadFile<ClipEventSet>(text, file, error, "clip event list", ReadClipEvents);
}

std::optional<ClipEventSet> LoadClipEvents(std::string_view assetPath, std::string* error) {
    return LoadFile<ClipEventSet>(assetPath, error, ReadClipEventsText);
}

bool ApplyClipEvents(const ClipEventSet& set, std::string_view file, std::vector<Clip>& clips,
                     std::string* error) {
    // Checked whole before anything is added, so a refused set leaves the clips as they were.
    std::string why;
    // The first fault ends the whole check: the break in the events loop leaves only that loop,
    // and the test of `why` then stops this one.
    for (size_t i = 0; i < set.clips.size() && why.empty(); ++i) {
        const ClipEventList& list = set.clips[i];
        // If several clips share a name the first is taken. The second pass searches the same way,
        // so the clip that was checked is the one that changes.
        const auto clip =
            std::find_if(clips.begin(), clips.end(), [&](const Clip& c) { return c.name == list.clip; });
        if (clip == clips.end()) {
            why = fmt::format("{}: clips[{}].clip: no clip \"{}\"", file, i, list.clip);
            break;
        }
        // Only the end is checked, as ReadEvents has already refused negative times. An event
        // right at the end passes: with a length of 2, a time of 2 is kept and 2.1 is refused.
        for (size_t e = 0; e < list.events.size(); ++e)
            if (list.events[e].time > clip->length) {
                why = fmt::format("{}: clips[{}].events[{}].time: {} is past the end of \"{}\" ({} s)", file,
                                  i, e, list.events[e].time, list.clip, clip->length);
                break;
            }
    }
    if (!why.empty()) {
        Log::Error("{}", why);
        if (error) *error = why;
        return false;
    }
    for (const ClipEventList& list : set.clips) {
        // Dereferenced without a test because the first pass found a clip for each list, and
        // adding events changes no names.
        Clip& clip =
            *std::find_if(clips.begin(), clips.end(), [&](const Clip& c) { return c.name == list.clip; });
        // Adds to the clip's own events and replaces none: a clip with events at 0.5 and 1.2 that
        // gains one at 0.8 ends up with 0.5, 0.8, 1.2. Nothing filters duplicates, so applying the
        // same set twice adds its events twice.
        clip.events.insert(clip.events.end(), list.events.begin(), list.events.end());
        SortEvents(clip.events);
    }
    return true;
}

std::optional<Clip> LoadClip(std::string_view assetPath, std::string* error) {
    return LoadFile<Clip>(assetPath, error, ReadClipText);
}

std::optional<Controller> LoadController(std::string_view assetPath, std::string* error) {
    return LoadFile<Controller>(assetPath, error, ReadControllerText);
}

std::optional<OverrideSet> LoadOverrideSet(std::string_view assetPath, std::string* error) {
    return LoadFile<OverrideSet>(assetPath, error, ReadOverrideSetText);
}

}  // namespace Engine::Animation

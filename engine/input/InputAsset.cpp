/*
 * Turns the JSON text of an input asset into maps, actions, bindings, curves and numbers, leaving
 * out the entries it cannot read. One LoadContext travels through the readers: Scope objects name
 * the place being read and Fail records the reason. The small readers return false at the first
 * problem and leave logging to the callers that can skip an entry and go on. Where a failure is
 * caught decides what is lost: a bad binding costs that binding, a bad processor the binding or
 * action that holds it.
 */
#include "engine/input/InputAsset.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/input/ControlPath.h"
#include "engine/input/Keys.h"

#include <initializer_list>

namespace Engine::Input {
namespace {

using Scope = LoadContext::Scope;

// Logs only the text in ctx.error. Inner scopes may have closed by now, so the place has to be in
// that text already. Clearing it keeps an old message out of the next entry.
void Report(LoadContext& ctx) {
    Log::Error("Input asset {}", ctx.error);
    ctx.error.clear();
}

// Stops at the first key that is not in the list, so an object with two misspelt keys yields one
// message. Callers check first that the value is an object.
bool CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed, LoadContext& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed)
            known = known || it.key() == a;
        if (!known) return ctx.Fail(fmt::format("unknown key \"{}\"", it.key()));
    }
    return true;
}

bool ReadString(const Json& object, const char* key, std::string& out, LoadContext& ctx) {
    // Opened before the lookup so that "missing" is reported under the key's name. ReadNumber and
    // ReadBool open theirs later, because there an absent key is no error and out keeps its
    // default.
    Scope s(ctx, key);
    if (!object.contains(key)) return ctx.Fail("missing");
    if (!object[key].is_string() || object[key].get<std::string>().empty())
        return ctx.Fail("expected a non-empty text");
    out = object[key].get<std::string>();
    return true;
}

bool ReadNumber(const Json& object, const char* key, float& out, LoadContext& ctx) {
    if (!object.contains(key)) return true;
    Scope s(ctx, key);
    if (!object[key].is_number()) return ctx.Fail("expected a number");
    if (!Data::ReadReal(object[key], out)) return ctx.Fail("number out of range");
    return true;
}

bool ReadBool(const Json& object, const char* key, bool& out, LoadContext& ctx) {
    if (!object.contains(key)) return true;
    Scope s(ctx, key);
    if (!object[key].is_boolean()) return ctx.Fail("expected true or false");
    out = object[key].get<bool>();
    return true;
}

// The type picks a preset and the optional keys overwrite single fields of it, so an omitted key
// keeps the preset's value. Each type has its own key list: "factor" is fine for scale and an
// error for clamp.
bool ReadProcessor(const Json& j, Processor& p, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object with a \"type\"");
    std::string type;
    if (!ReadString(j, "type", type, ctx)) return false;
    if (SameName(type, "scale")) {
        p = Processor::Scale(1);
        if (!CheckKeys(j, {"type", "factor"}, ctx)) return false;
        if (j.contains("factor")) {
            Scope s(ctx, "factor");
            const Json& f = j["factor"];
            float xy[2] = {1, 1};
            // A plain number scales both axes alike: 2 gives {2, 2}. Anything else has to be a
            // pair, so [2, -1] gives {2, -1}.
            if (Data::ReadReal(f, xy[0]))
                xy[1] = xy[0];
            else if (!Detail::ReadNumbers(f, xy, 2))
                return ctx.Fail("expected a number or [x, y]");
            p.factor = {xy[0], xy[1]};
        }
    } else if (SameName(type, "invert")) {
        p = Processor::Invert();
        if (!CheckKeys(j, {"type", "x", "y"}, ctx)) return false;
        if (!ReadBool(j, "x", p.invertX, ctx) || !ReadBool(j, "y", p.invertY, ctx)) return false;
    } else if (SameName(type, "deadZone")) {
        p = Processor::DeadZone();
        if (!CheckKeys(j, {"type", "min", "max"}, ctx)) return false;
        if (!ReadNumber(j, "min", p.min, ctx) || !ReadNumber(j, "max", p.max, ctx)) return false;
        // Tested after both reads, so a lone "min" is compared with the preset "max". Equal limits
        // are refused here, while clamp accepts them.
        if (p.min < 0 || p.max <= p.min) return ctx.Fail("a dead zone needs 0 <= min < max");
    } else if (SameName(type, "normalize") || SameName(type, "normalise")) {
        p = Processor::Normalize();
        if (!CheckKeys(j, {"type"}, ctx)) return false;
    } else if (SameName(type, "clamp")) {
        p = Processor::Clamp(-1, 1);
        if (!CheckKeys(j, {"type", "min", "max"}, ctx)) return false;
        if (!ReadNumber(j, "min", p.min, ctx) || !ReadNumber(j, "max", p.max, ctx)) return false;
        // With {"min": 2} alone, max stays at the preset 1, and 1 < 2 makes the entry fail.
        if (p.max < p.min) return ctx.Fail("clamp needs min <= max");
    } else {
        Scope s(ctx, "type");
        return ctx.Fail(
            fmt::format("unknown processor \"{}\" (scale, invert, deadZone, normalize, clamp)", type));
    }
    return true;
}

// Appends in file order and gives up at the first bad entry. Earlier ones stay in out, but the
// callers drop the whole binding or action on false.
bool ReadProcessors(const Json& object, std::vector<Processor>& out, LoadContext& ctx) {
    if (!object.contains("processors")) return true;
    Scope s(ctx, "processors");
    const Json& list = object["processors"];
    if (!list.is_array()) return ctx.Fail("expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
        Scope item(ctx, fmt::format("[{}]", i));
        Processor p;
        if (!ReadProcessor(list[i], p, ctx)) return false;
        out.push_back(p);
    }
    return true;
}

// Parses only to validate: the result is thrown away and the descriptor keeps the text.
bool CheckPath(const std::string& path, LoadContext& ctx) {
    std::string why;
    if (!ParseControlPath(path, &why)) return ctx.Fail(fmt::format("\"{}\": {}", path, why));
    return true;
}

// One path or an array of paths.
bool ReadPaths(const Json& object, const char* key, std::vector<std::string>& out, LoadContext& ctx) {
    Scope s(ctx, key);
    // Unlike the optional readers this one insists on the key, so a vector2d needs all four
    // directions and an axis1d both ends.
    if (!object.contains(key)) return ctx.Fail("missing");
    const Json& j = object[key];
    if (j.is_string()) {
        out.push_back(j.get<std::string>());
        return CheckPath(out.back(), ctx);
    }
    if (!j.is_array() || j.empty()) return ctx.Fail("expected a control path or an array of them");
    for (size_t i = 0; i < j.size(); ++i) {
        Scope item(ctx, fmt::format("[{}]", i));
        if (!j[i].is_string()) return ctx.Fail("expected a control path");
        out.push_back(j[i].get<std::string>());
        if (!CheckPath(out.back(), ctx)) return false;
    }
    return true;
}

bool ReadBinding(const Json& j, BindingDesc& b, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object");
    // Equal answers mean both keys or neither, and each is an error. Past this check exactly one
    // is present, so the else branch can count on "composite".
    if (j.contains("path") == j.contains("composite"))
        return ctx.Fail("a binding has a \"path\" or a \"composite\"");
    if (j.contains("path")) {
        if (!CheckKeys(j, {"path", "processors"}, ctx)) return false;
        if (!ReadString(j, "path", b.path, ctx)) return false;
        // ReadString closed its own scope on return; this one puts "path" back into the place for
        // a syntax error.
        Scope s(ctx, "path");
        if (!CheckPath(b.path, ctx)) return false;
    } else {
        std::string kind;
        if (!ReadString(j, "composite", kind, ctx)) return false;
        if (SameName(kind, "vector2d")) {
            b.composite = CompositeKind::Vector2D;
            if (!CheckKeys(j, {"composite", "up", "down", "left", "right", "normalize", "processors"}, ctx))
                return false;
            if (!ReadPaths(j, "up", b.up, ctx) || !ReadPaths(j, "down", b.down, ctx) ||
                !ReadPaths(j, "left", b.left, ctx) || !ReadPaths(j, "right", b.right, ctx) ||
                !ReadBool(j, "normalize", b.normalize, ctx))
                return false;
        } else if (SameName(kind, "axis1d")) {
            b.composite = CompositeKind::Axis1D;
            if (!CheckKeys(j, {"composite", "negative", "positive", "processors"}, ctx)) return false;
            if (!ReadPaths(j, "negative", b.negative, ctx) || !ReadPaths(j, "positive", b.positive, ctx))
                return false;
        } else {
            Scope s(ctx, "composite");
            return ctx.Fail(fmt::format("unknown composite \"{}\" (vector2d, axis1d)", kind));
        }
    }
    return ReadProcessors(j, b.processors, ctx);
}

// Reads everything of an action except its bindings, for which it checks just that they form an
// array. ReadMap reads them one by one, so that a bad binding does not cost the action.
bool ReadActionHeader(const Json& j, ActionDesc& a, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object");
    if (!CheckKeys(j, {"name", "type", "interaction", "pressPoint", "processors", "bindings"}, ctx))
        return false;
    if (!ReadString(j, "name", a.name, ctx)) return false;
    // Extends the scope ReadMap opened for this action, so later messages show the name beside the
    // index, such as "[0]:Fire". It has to wait until the name has been read.
    ctx.path.back() += fmt::format(":{}", a.name);
    if (j.contains("type")) {
        Scope s(ctx, "type");
        const std::string t = j["type"].is_string() ? j["type"].get<std::string>() : "";
        if (SameName(t, "button"))
            a.type = ValueType::Button;
        else if (SameName(t, "axis"))
            a.type = ValueType::Axis;
        else if (SameName(t, "vector2"))
            a.type = ValueType::Vector2;
        else
            return ctx.Fail("expected \"button\", \"axis\" or \"vector2\"");
    }
    if (j.contains("interaction")) {
        Scope s(ctx, "interaction");
        const std::string t = j["interaction"].is_string() ? j["interaction"].get<std::string>() : "";
        if (SameName(t, "press"))
            a.interaction = Interaction::Press;
        else if (SameName(t, "value"))
            a.interaction = Interaction::Value;
        else
            return ctx.Fail("expected \"press\" or \"value\"");
    }
    if (!ReadNumber(j, "pressPoint", a.pressPoint, ctx)) return false;
    if (a.pressPoint < 0) {
        Scope s(ctx, "pressPoint");
        return ctx.Fail("must not be negative");
    }
    if (!ReadProcessors(j, a.processors, ctx)) return false;
    if (j.contains("bindings") && !j["bindings"].is_array()) {
        Scope s(ctx, "bindings");
        return ctx.Fail("expected an array");
    }
    return true;
}

// A fault in the map's own fields, or "actions" that is not an array, drops the whole map; after
// that a fault costs one action or one binding. The map is stored last, so a dropped one does not
// occupy its name.
void ReadMap(const Json& j, InputAsset& asset, LoadContext& ctx) {
    ActionMapDesc map;
    // The comma operator runs Fail first and then hands over the same ctx, now holding the
    // message.
    if (!j.is_object()) return Report((ctx.Fail("expected an object"), ctx));
    if (!CheckKeys(j, {"name", "enabled", "actions"}, ctx) || !ReadString(j, "name", map.name, ctx) ||
        !ReadBool(j, "enabled", map.enabled, ctx))
        return Report(ctx);
    ctx.path.back() += fmt::format(":{}", map.name);
    for (const ActionMapDesc& other : asset.maps)
        if (other.name == map.name) return Report((ctx.Fail("another map has this name"), ctx));
    if (j.contains("actions")) {
        Scope s(ctx, "actions");
        const Json& actions = j["actions"];
        if (!actions.is_array()) return Report((ctx.Fail("expected an array"), ctx));
        for (size_t i = 0; i < actions.size(); ++i) {
            Scope item(ctx, fmt::format("[{}]", i));
            ActionDesc action;
            if (!ReadActionHeader(actions[i], action, ctx)) {
                Report(ctx);
                continue;
            }
            // Compared only with actions already accepted, so an action whose header failed leaves
            // its name free for a later one.
            bool taken = false;
            for (const ActionDesc& other : map.actions)
                taken = taken || other.name == action.name;
            if (taken) {
                Report((ctx.Fail("another action of this map has this name"), ctx));
                continue;
            }
            if (actions[i].contains("bindings")) {
                Scope b(ctx, "bindings");
                const Json& bindings = actions[i]["bindings"];
                // ReadActionHeader has made sure this is an array. An action whose bindings all
                // fail is still added, with none.
                for (size_t k = 0; k < bindings.size(); ++k) {
                    Scope bi(ctx, fmt::format("[{}]", k));
                    BindingDesc binding;
                    if (ReadBinding(bindings[k], binding, ctx))
                        action.bindings.push_back(std::move(binding));
                    else
                        Report(ctx);
                }
            }
            map.actions.push_back(std::move(action));
        }
    }
    asset.maps.push_back(std::move(map));
}

void ReadCurves(const Json& doc, InputAsset& asset, LoadContext& ctx) {
    if (!doc.contains("curves")) return;
    Scope s(ctx, "curves");
    const Json& curves = doc["curves"];
    if (!curves.is_object()) return Report((ctx.Fail("expected an object of named curves"), ctx));
    for (auto it = curves.begin(); it != curves.end(); ++it) {
        Scope c(ctx, it.key());
        Curve curve;
        if (!FieldIO<Curve>::Load(it.value(), curve, ctx)) {
            Report(ctx);
            continue;
        }
        bool ordered = true;
        // Each key must be strictly later than the one before: times 0, 1, 1 fail at the last pair
        // because 1 < 1 is false. Starting at 1 lets a curve with no keys or one key pass this
        // check.
        for (size_t i = 1; i < curve.keys.size(); ++i)
            ordered = ordered && curve.keys[i - 1].time < curve.keys[i].time;
        if (!ordered) {
            Report((ctx.Fail("keys must be in increasing time order"), ctx));
            continue;
        }
        asset.curves[it.key()] = std::move(curve);
    }
}

void ReadValues(const Json& doc, InputAsset& asset, LoadContext& ctx) {
    if (!doc.contains("values")) return;
    Scope s(ctx, "values");
    const Json& values = doc["values"];
    if (!values.is_object()) return Report((ctx.Fail("expected an object of named numbers"), ctx));
    for (auto it = values.begin(); it != values.end(); ++it) {
        Scope v(ctx, it.key());
        float value = 0;
        if (Data::ReadReal(it.value(), value))
            asset.values[it.key()] = value;
        else
            Report((ctx.Fail(it.value().is_number() ? "number out of range" : "expected a number"), ctx));
    }
}

}  // namespace

// The map's transparent comparator takes the string_view directly, with no temporary string. The
// pointer refers into this asset, so it is good only while the asset and the entry exist.
const Curve* InputAsset::FindCurve(std::string_view name) const {
    auto it = curves.find(name);
    return it == curves.end() ? nullptr : &it->second;
}

float InputAsset::Value(std::string_view name, float fallback) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

// Two failures give nothing: text that does not parse, and a document without a "maps" array.
// Everything after that only logs, so an asset with no usable map is still returned.
std::optional<InputAsset> ParseInputAsset(std::string_view text, std::string_view fileForErrors) {
    LoadContext ctx;
    ctx.file = std::string(fileForErrors);
    const std::optional<Json> parsed = ParseDataText(text, ctx);
    if (!parsed) {
        Report(ctx);
        return std::nullopt;
    }
    const Json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("maps") || !doc["maps"].is_array()) {
        Report((ctx.Fail("an input asset is an object with a \"maps\" array"), ctx));
        return std::nullopt;
    }
    InputAsset asset;
    asset.file = ctx.file;
    if (!CheckKeys(doc, {"maps", "curves", "values"}, ctx)) Report(ctx);
    const Json& maps = doc["maps"];
    for (size_t i = 0; i < maps.size(); ++i) {
        Scope s(ctx, fmt::format("maps[{}]", i));
        ReadMap(maps[i], asset, ctx);
    }
    ReadCurves(doc, asset, ctx);
    ReadValues(doc, asset, ctx);
    return asset;
}

std::optional<InputAsset> LoadInputAsset(std::string_view assetPath) {
    const auto text = Assets::ReadText(assetPath);
    if (!text) return std::nullopt;  // ReadText said why
    return ParseInputAsset(*text, assetPath);
}

}  // namespace Engine::Input

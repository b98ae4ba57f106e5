/*
 * Builds trees of game objects from JSON scene and template texts, copies existing trees and
 * prints them. Loading takes two passes: CreateObject makes the objects and behaviours, registers
 * their ids and queues each behaviour's JSON, then LoadBehaviourFields fills the fields, so a
 * field may refer to something further down the file. Cloning has the same shape: CloneStructure
 * maps each source to its copy before CopyFields runs. Both work on inert objects that are in no
 * scene yet. The first error is kept in a LoadContext, and a failed load hands out no partial
 * tree.
 */
#include "engine/core/SceneFormat.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

namespace Engine::Detail {
namespace {

// A key that CreateObject learns to read must be added here too, or files using it are refused as
// having an unknown key.
const char* const kObjectKeys[] = {"id",       "name",     "tag",   "layer",      "active",
                                   "position", "rotation", "scale", "behaviours", "children"};

bool IsObjectKey(const std::string& key) {
    for (const char* k : kObjectKeys)
        if (key == k) return true;
    return false;
}

struct PendingFields {
    Behaviour* behaviour;
    // Points into the parsed document, which must therefore outlive the second pass.
    const Json* json;
    std::string where;  // the behaviour's place in the file, for error lines
};

// Pass one: objects and behaviours with their ids, so that pass two can resolve every reference.
std::unique_ptr<GameObject> CreateObject(const Json& j, int depth, LoadContext& ctx,
                                         std::vector<PendingFields>& pending) {
    // Roots count as depth 1, so a tree of exactly kMaxObjectDepth levels still loads. Checking on
    // entry also bounds the recursion.
    if (depth > kMaxObjectDepth)
        return ctx.Fail(fmt::format("objects nested deeper than {} levels", kMaxObjectDepth)), nullptr;
    if (!j.is_object()) return ctx.Fail("expected an object description"), nullptr;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!IsObjectKey(it.key())) return ctx.Fail("unknown key \"" + it.key() + "\""), nullptr;

    const std::string* name = j.contains("name") ? Data::Text(j["name"]) : nullptr;
    if (j.contains("name") && !name) return ctx.Fail("\"name\" must be a text"), nullptr;
    auto object = std::make_unique<GameObject>(name ? *name : std::string("GameObject"));
    if (j.contains("id")) {
        const std::string* text = Data::Text(j["id"]);
        if (!text) return ctx.Fail("\"id\" must be a text"), nullptr;
        const std::string& id = *text;
        // Objects and behaviours share one set of ids, because a reference gives a bare id that
        // may name either.
        if (ctx.objects.count(id) || ctx.behaviours.count(id))
            return ctx.Fail("duplicate id \"" + id + "\""), nullptr;
        // The raw pointer stays valid while the tree is handed upwards, since moving a unique_ptr
        // does not move the object.
        ctx.objects[id] = object.get();
    }
    if (j.contains("tag")) {
        const std::string* tag = Data::Text(j["tag"]);
        if (!tag) return ctx.Fail("\"tag\" must be a text"), nullptr;
        object->SetTag(*tag);
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        // The layer may be a name or a number. A value that is neither stays at -1 and fails the
        // same range test.
        int layer = -1;
        if (const std::string* layerName = Data::Text(l))
            layer = Layers::Index(*layerName);
        else if (!Data::ReadInteger(l, layer))
            layer = -1;
        if (layer < 0 || layer >= Layers::Count) return ctx.Fail("unknown layer " + l.dump()), nullptr;
        object->SetLayer(layer);
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) return ctx.Fail("\"active\" must be true or false"), nullptr;
        object->SetActive(j["active"].get<bool>());  // inert: no scene yet, so no callbacks
    }
    Transform& t = object->GetTransform();
    if (j.contains("position")) {
        // The Scope puts the key into the error path, giving for example "objects[0].position".
        // The transform is changed only after the value has loaded in full.
        LoadContext::Scope s(ctx, "position");
        Vector3 p(0);
        if (!FieldIO<Vector3>::Load(j["position"], p, ctx)) return nullptr;
        t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
        LoadContext::Scope s(ctx, "rotation");
        Quaternion r(1, 0, 0, 0);
        if (!FieldIO<Quaternion>::Load(j["rotation"], r, ctx)) return nullptr;
        t.SetLocalRotation(r);
    }
    if (j.contains("scale")) {
        LoadContext::Scope s(ctx, "scale");
        Vector3 sc(1);
        if (!FieldIO<Vector3>::Load(j["scale"], sc, ctx)) return nullptr;
        t.SetLocalScale(sc);
    }
    if (j.contains("behaviours")) {
        LoadContext::Scope s(ctx, "behaviours");
        const Json& list = j["behaviours"];
        if (!list.is_array()) return ctx.Fail("expected an array"), nullptr;
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& b = list[i];
            LoadContext::Scope bs(ctx, LoadContext::Index(i));
            const std::string* typeText =
                b.is_object() && b.contains("type") ? Data::Text(b["type"]) : nullptr;
            if (!typeText) return ctx.Fail("a behaviour needs a \"type\""), nullptr;
            const std::string& typeName = *typeText;
            const TypeInfo* type = Types::Find(typeName);
            // Types of other kinds are registered too, so being found is not enough. A behaviour
            // type without a create function gets its own message.
            if (!type || type->kind != TypeKind::Behaviour)
                return ctx.Fail("unknown behaviour type \"" + typeName + "\""), nullptr;
            if (!type->create) return ctx.Fail("\"" + typeName + "\" is abstract"), nullptr;
            Behaviour* behaviour = object->AddBehaviour(*type);
            if (b.contains("enabled")) {
                if (!b["enabled"].is_boolean()) return ctx.Fail("\"enabled\" must be true or false"), nullptr;
                behaviour->SetEnabled(b["enabled"].get<bool>());
            }
            if (b.contains("id")) {
                const std::string* text = Data::Text(b["id"]);
                if (!text) return ctx.Fail("\"id\" must be a text"), nullptr;
                const std::string& id = *text;
                if (ctx.objects.count(id) || ctx.behaviours.count(id))
                    return ctx.Fail("duplicate id \"" + id + "\""), nullptr;
                ctx.behaviours[id] = behaviour;
            }
            // The path is saved now because the Scopes that make it up are gone by the second
            // pass. The result looks like "objects[0].behaviours[1] (TypeName)".
            std::string where = ctx.Where();
            where.append(" (").append(typeName).append(")");
            pending.push_back({behaviour, &b, std::move(where)});
        }
    }
    if (j.contains("children")) {
        LoadContext::Scope s(ctx, "children");
        const Json& list = j["children"];
        if (!list.is_array()) return ctx.Fail("expected an array"), nullptr;
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope cs(ctx, LoadContext::Index(i));
            // A null child fails every level above it, and the partly built tree is destroyed on
            // the way out. The id maps then point to dead objects, so nothing may be resolved
            // through ctx after a failure.
            auto child = CreateObject(list[i], depth + 1, ctx, pending);
            if (!child) return nullptr;
            object->AdoptInertChild(std::move(child));
        }
    }
    return object;
}

// Puts the saved place in as the only path part, so an error in a field reads
// "objects[0].behaviours[1] (TypeName).field". The caller's path is restored on success and
// failure alike.
bool LoadBehaviourFields(const PendingFields& p, LoadContext& ctx) {
    const TypeInfo& type = p.behaviour->GetType();
    std::vector<std::string> saved = std::move(ctx.path);
    ctx.path.assign(1, p.where);
    bool ok = true;
    for (auto it = p.json->begin(); it != p.json->end() && ok; ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "id" || key == "enabled") continue;
        const TypeInfo* owner = &type;
        const FieldInfo* field = nullptr;
        // The step expression keeps owner in place once the field is found, so after the loop it
        // is the declaring type that fromRoot needs. The search starts at the most derived type,
        // whose field hides a base field of the same name.
        for (; owner && !field; owner = field ? owner : owner->base)
            for (const FieldInfo& f : owner->fields)
                if (f.name == key) field = &f;
        if (!field) {
            ok = ctx.Fail(type.name + " has no field \"" + key + "\"");
            break;
        }
        LoadContext::Scope s(ctx, key);
        // The root is the address of the Behaviour part, as in CloneTree and DumpObject. A pointer
        // to the derived type may hold a different address and must not be passed instead.
        ok = field->load(owner->fromRoot(static_cast<Behaviour*>(p.behaviour)), it.value(), ctx);
    }
    ctx.path = std::move(saved);
    return ok;
}

}  // namespace
}  // namespace Engine::Detail

namespace Engine::Detail {

namespace {

// Both passes over the roots of one file, each named by its place in the file.
bool BuildRoots(const std::vector<std::pair<std::string, const Json*>>& roots, LoadContext& ctx,
                std::vector<std::unique_ptr<GameObject>>& out) {
    std::vector<PendingFields> pending;
    std::vector<std::unique_ptr<GameObject>> built;
    // Every root passes through CreateObject before the first field is loaded, so roots can refer
    // to each other in either direction.
    for (const auto& [place, description] : roots) {
        LoadContext::Scope s(ctx, place);
        auto o = CreateObject(*description, 1, ctx, pending);
        if (!o) return false;
        built.push_back(std::move(o));
    }
    for (const PendingFields& p : pending)
        if (!LoadBehaviourFields(p, ctx)) return false;
    // Assigned only when both passes succeeded; until then out keeps what it held.
    out = std::move(built);
    return true;
}

}  // namespace

bool BuildObjects(const Json& objects, LoadContext& ctx, std::vector<std::unique_ptr<GameObject>>& out) {
    if (!objects.is_array()) return ctx.Fail("expected an array of objects");
    std::vector<std::pair<std::string, const Json*>> roots;
    for (size_t i = 0; i < objects.size(); ++i)
        roots.emplace_back("objects" + LoadContext::Index(i), &objects[i]);
    return BuildRoots(roots, ctx, out);
}

bool ReadSceneText(std::string_view text, const std::string& file,
                   std::vector<std::unique_ptr<GameObject>>& out, std::string& error) {
    const Assets::Reading reading(file);  // what it refers to reports through its error
    LoadContext ctx;
    ctx.file = file;
    if (const std::optional<Json> doc = ParseDataText(text, ctx)) {
        if (!doc->is_object() || !doc->contains("objects"))
            ctx.Fail("a scene file is an object with \"objects\"");
        for (auto it = doc->begin(); doc->is_object() && it != doc->end() && !ctx.Failed(); ++it)
            if (it.key() != "objects") ctx.Fail("unknown key \"" + it.key() + "\"");
        // The const operator[] requires the key to exist, which the first check has established by
        // this point.
        if (!ctx.Failed()) BuildObjects((*doc)["objects"], ctx, out);
    }
    error = ctx.error;
    return !ctx.Failed();
}

std::unique_ptr<GameObject> ReadTemplateText(std::string_view text, const std::string& file,
                                             std::string& error) {
    LoadContext ctx;
    ctx.file = file;
    std::vector<std::unique_ptr<GameObject>> roots;
    if (const std::optional<Json> doc = ParseDataText(text, ctx)) {
        // One key in total, and "root" among them, means there is no other key to report.
        if (!doc->is_object() || !doc->contains("root") || doc->size() != 1)
            ctx.Fail("a template file is an object with one \"root\"");
        else
            BuildRoots({{"root", &(*doc)["root"]}}, ctx, roots);
    }
    error = ctx.error;
    // front() needs one root to be there. That holds because BuildRoots delivers the single root
    // or fails, and it relies on ParseDataText recording an error when it returns nothing.
    return ctx.Failed() ? nullptr : std::move(roots.front());
}

namespace {

// Counted without recursion, so that even a tree too deep to copy can be measured.
int TreeDepth(const GameObject& root) {
    // Counts the root as 1, like CreateObject, so both limits mean the same: a root with a child
    // and a grandchild measures 3.
    int deepest = 0;
    std::vector<std::pair<const GameObject*, int>> open{{&root, 1}};
    while (!open.empty()) {
        const auto [o, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (size_t i = 0; i < o->ChildCount(); ++i)
            open.emplace_back(o->Child(i), depth + 1);
    }
    return deepest;
}

// The map takes in objects, transforms and behaviours, as a field may point to each of these.
// Field values are not copied here; pairs lists the behaviours whose fields are still to be
// filled.
std::unique_ptr<GameObject> CloneStructure(const GameObject& src, CloneContext& ctx,
                                           std::vector<std::pair<const Behaviour*, Behaviour*>>& pairs) {
    auto copy = std::make_unique<GameObject>(src.Name());
    copy->SetTag(src.Tag());
    copy->SetLayer(src.Layer());
    copy->SetActive(src.ActiveSelf());  // inert: not in a scene yet
    const Transform& st = src.GetTransform();
    Transform& dt = copy->GetTransform();
    dt.SetLocalPosition(st.LocalPosition());
    dt.SetLocalRotation(st.LocalRotation());
    dt.SetLocalScale(st.LocalScale());
    ctx.map[&src] = copy.get();
    ctx.map[&st] = &dt;
    for (size_t i = 0; i < src.BehaviourCount(); ++i) {
        const Behaviour* sb = src.BehaviourAt(i);
        Behaviour* db = copy->AddBehaviour(sb->GetType());
        db->SetEnabled(sb->Enabled());
        ctx.map[sb] = db;
        pairs.emplace_back(sb, db);
    }
    for (size_t i = 0; i < src.ChildCount(); ++i) {
        auto child = CloneStructure(*src.Child(i), ctx, pairs);
        copy->AdoptInertChild(std::move(child));
    }
    return copy;
}

}  // namespace

// Returns null for a tree that is too deep, so callers must check. The depth is measured first
// because CloneStructure recurses.
std::unique_ptr<GameObject> CloneTree(const GameObject& source) {
    if (TreeDepth(source) > kMaxObjectDepth) {
        Log::Error("Not copied: \"{}\" has objects nested deeper than {} levels", source.Path(),
                   kMaxObjectDepth);
        return nullptr;
    }
    CloneContext ctx;
    std::vector<std::pair<const Behaviour*, Behaviour*>> pairs;
    auto root = CloneStructure(source, ctx, pairs);
    // Runs after the whole structure exists, so a field pointing to a later sibling already finds
    // its copy in ctx.
    for (auto& [src, dst] : pairs)
        CopyFields(src->GetType(), static_cast<const Behaviour*>(src), static_cast<Behaviour*>(dst), ctx);
    return root;
}

// Writes one line per object and behaviour, parents before children, indented two spaces per
// level: depth 2 starts with four. The tag "Untagged" and layer 0 are left out. An object whose
// own flag is off shows "[inactive]", even if a parent is inactive too.
void DumpObject(const GameObject& o, bool withFields, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out += indent + o.Name();
    if (!o.ActiveSelf())
        out += " [inactive]";
    else if (!o.ActiveInHierarchy())
        out += " [inactive in hierarchy]";
    if (o.Tag() != "Untagged") out.append(" tag=").append(o.Tag());
    if (o.Layer() != 0) out.append(" layer=").append(Layers::Name(o.Layer()));
    out += '\n';
    for (size_t i = 0; i < o.BehaviourCount(); ++i) {
        const Behaviour* b = o.BehaviourAt(i);
        out.append(indent).append("  + ").append(b->GetType().name).append(b->Enabled() ? "" : " [disabled]");
        if (withFields) {
            // An indent of -1 in the dump call below keeps the JSON on the behaviour's own line.
            const Json fields = DumpFields(b->GetType(), static_cast<const Behaviour*>(b));
            // Texts set by code need not be valid UTF-8; a dump must not throw over them.
            if (!fields.empty())
                out.append(" ").append(fields.dump(-1, ' ', false, Json::error_handler_t::replace));
        }
        out += '\n';
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        DumpObject(*o.Child(i), withFields, depth + 1, out);
}

}  // namespace Engine::Detail

#include "engine/core/SceneFormat.h"

#include "engine/core/Layers.h"
#include "engine/core/ReflectImpl.h"

namespace Engine::Detail {
namespace {

const char* const kObjectKeys[] = {"id",       "name",     "tag",   "layer",      "active",
                                   "position", "rotation", "scale", "behaviours", "children"};

bool IsObjectKey(const std::string& key) {
    for (const char* k : kObjectKeys)
        if (key == k) return true;
    return false;
}

struct PendingFields {
    Behaviour* behaviour;
    const Json* json;
    std::string where;  // the behaviour's place in the file, for error lines
};

// Pass one: objects and behaviours with their ids, so that pass two can resolve every reference.
std::unique_ptr<GameObject> CreateObject(const Json& j, LoadContext& ctx,
                                         std::vector<PendingFields>& pending) {
    if (!j.is_object()) return ctx.Fail("expected an object description"), nullptr;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!IsObjectKey(it.key())) return ctx.Fail("unknown key \"" + it.key() + "\""), nullptr;

    auto object = std::make_unique<GameObject>(j.value("name", std::string("GameObject")));
    if (j.contains("name") && !j["name"].is_string()) return ctx.Fail("\"name\" must be a text"), nullptr;
    if (j.contains("id")) {
        if (!j["id"].is_string()) return ctx.Fail("\"id\" must be a text"), nullptr;
        const std::string id = j["id"].get<std::string>();
        if (ctx.objects.count(id) || ctx.behaviours.count(id))
            return ctx.Fail("duplicate id \"" + id + "\""), nullptr;
        ctx.objects[id] = object.get();
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) return ctx.Fail("\"tag\" must be a text"), nullptr;
        object->SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        int layer = -1;
        if (l.is_string()) layer = Layers::Index(l.get<std::string>());
        if (l.is_number_integer()) layer = l.get<int>();
        if (layer < 0 || layer >= Layers::Count) return ctx.Fail("unknown layer " + l.dump()), nullptr;
        object->SetLayer(layer);
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) return ctx.Fail("\"active\" must be true or false"), nullptr;
        object->SetActive(j["active"].get<bool>());  // inert: no scene yet, so no callbacks
    }
    Transform& t = object->GetTransform();
    if (j.contains("position")) {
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
            if (!b.is_object() || !b.contains("type") || !b["type"].is_string())
                return ctx.Fail("a behaviour needs a \"type\""), nullptr;
            const std::string typeName = b["type"].get<std::string>();
            const TypeInfo* type = Types::Find(typeName);
            if (!type || type->kind != TypeKind::Behaviour)
                return ctx.Fail("unknown behaviour type \"" + typeName + "\""), nullptr;
            if (!type->create) return ctx.Fail("\"" + typeName + "\" is abstract"), nullptr;
            Behaviour* behaviour = object->AddBehaviour(*type);
            if (b.contains("enabled")) {
                if (!b["enabled"].is_boolean()) return ctx.Fail("\"enabled\" must be true or false"), nullptr;
                behaviour->SetEnabled(b["enabled"].get<bool>());
            }
            if (b.contains("id")) {
                if (!b["id"].is_string()) return ctx.Fail("\"id\" must be a text"), nullptr;
                const std::string id = b["id"].get<std::string>();
                if (ctx.objects.count(id) || ctx.behaviours.count(id))
                    return ctx.Fail("duplicate id \"" + id + "\""), nullptr;
                ctx.behaviours[id] = behaviour;
            }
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
            auto child = CreateObject(list[i], ctx, pending);
            if (!child) return nullptr;
            object->AdoptInertChild(std::move(child));
        }
    }
    return object;
}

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
        for (; owner && !field; owner = field ? owner : owner->base)
            for (const FieldInfo& f : owner->fields)
                if (f.name == key) field = &f;
        if (!field) {
            ok = ctx.Fail(type.name + " has no field \"" + key + "\"");
            break;
        }
        LoadContext::Scope s(ctx, key);
        ok = field->load(owner->fromRoot(static_cast<Behaviour*>(p.behaviour)), it.value(), ctx);
    }
    ctx.path = std::move(saved);
    return ok;
}

}  // namespace
}  // namespace Engine::Detail

namespace Engine::Detail {

bool BuildObjects(const Json& objects, LoadContext& ctx, std::vector<std::unique_ptr<GameObject>>& out) {
    if (!objects.is_array()) return ctx.Fail("expected an array of objects");
    std::vector<PendingFields> pending;
    std::vector<std::unique_ptr<GameObject>> built;
    for (size_t i = 0; i < objects.size(); ++i) {
        LoadContext::Scope s(ctx, "objects[" + std::to_string(i) + "]");
        auto o = CreateObject(objects[i], ctx, pending);
        if (!o) return false;
        built.push_back(std::move(o));
    }
    for (const PendingFields& p : pending)
        if (!LoadBehaviourFields(p, ctx)) return false;
    out = std::move(built);
    return true;
}

namespace {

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

std::unique_ptr<GameObject> CloneTree(const GameObject& source) {
    CloneContext ctx;
    std::vector<std::pair<const Behaviour*, Behaviour*>> pairs;
    auto root = CloneStructure(source, ctx, pairs);
    for (auto& [src, dst] : pairs)
        CopyFields(src->GetType(), static_cast<const Behaviour*>(src), static_cast<Behaviour*>(dst), ctx);
    return root;
}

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
            const Json fields = DumpFields(b->GetType(), static_cast<const Behaviour*>(b));
            if (!fields.empty()) out.append(" ").append(fields.dump());
        }
        out += '\n';
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        DumpObject(*o.Child(i), withFields, depth + 1, out);
}

}  // namespace Engine::Detail

/*
 * Turns JSON values into object references, callback lists and record fields, and writes them back
 * out as JSON or copies them between objects. A failed load returns false or null after recording
 * a message in the shared LoadContext, whose path says where in the file the value stood.
 * References resolve through the context's two id maps, so objects and behaviours must be
 * registered there before a field naming them is loaded. Callback entries pair a target with a
 * method description, which InvokeEntry later uses to make the call.
 */
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

namespace Engine {

// Keeps the first message, so an outer caller that fails again cannot replace the more precise
// inner one. It reads the path at once, so call it while the Scopes around the value are still
// open.
bool LoadContext::Fail(const std::string& reason) {
    if (error.empty()) error = file + ": " + Where() + ": " + reason;
    return false;
}

// Parts are joined by dots, except those starting with a bracket: "a", "[2]", "b" give "a[2].b".
std::string LoadContext::Where() const {
    std::string out;
    for (const std::string& p : path) {
        if (!out.empty() && p[0] != '[') out += '.';
        out += p;
    }
    return out.empty() ? "(top)" : out;
}

// A behaviour's id is accepted as well and yields the object it sits on.
GameObject* LoadContext::ResolveObject(const Json& value) {
    const std::string* text = Data::Text(value);
    if (!text) return Fail("expected an object id"), nullptr;
    const std::string& id = *text;
    if (auto it = objects.find(id); it != objects.end()) return it->second;
    if (auto it = behaviours.find(id); it != behaviours.end()) return &it->second->GetGameObject();
    return Fail("unknown object id \"" + id + "\""), nullptr;
}

// An object id picks the first behaviour on it that fits the type, so a second one of the same
// type can only be reached through its own id.
Behaviour* LoadContext::ResolveBehaviour(const Json& value, const TypeInfo& type) {
    const std::string* text = Data::Text(value);
    if (!text) return Fail("expected an object or behaviour id"), nullptr;
    const std::string& id = *text;
    if (auto it = behaviours.find(id); it != behaviours.end()) {
        if (!it->second->GetType().IsA(type))
            return Fail("\"" + id + "\" is a " + it->second->GetType().name + ", not a " + type.name),
                   nullptr;
        return it->second;
    }
    if (auto it = objects.find(id); it != objects.end()) {
        GameObject* o = it->second;
        for (size_t i = 0; i < o->BehaviourCount(); ++i)
            if (o->BehaviourAt(i)->GetType().IsA(type)) return o->BehaviourAt(i);
        return Fail("object \"" + id + "\" has no " + type.name), nullptr;
    }
    return Fail("unknown id \"" + id + "\""), nullptr;
}

namespace Detail {

// Records no message, so the caller has to. A wrong length leaves out untouched, but a bad element
// leaves the numbers before it already written.
bool ReadNumbers(const Json& value, float* out, size_t count) {
    if (!value.is_array() || value.size() != count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!Data::ReadReal(value[i], out[i])) return false;
    return true;
}

std::string ObjectLabel(const Object* object) {
    if (!object) return "none";
    if (auto* go = dynamic_cast<const GameObject*>(object)) return go->Path();
    if (auto* tr = dynamic_cast<const Transform*>(object)) return tr->GetGameObject().Path();
    if (auto* b = dynamic_cast<const Behaviour*>(object))
        return b->GetGameObject().Path() + " (" + b->GetType().name + ")";
    if (auto* a = dynamic_cast<const DataAsset*>(object)) return a->AssetPath();
    return "?";
}

namespace {

// Operations of scene objects themselves that callback lists may name.
const MethodInfo& SetActiveMethod() {
    // A function-local static is built once and keeps its address, so entries can store a pointer
    // to it. Its invoke stays unset because InvokeEntry handles game objects itself.
    static const MethodInfo m = [] {
        MethodInfo info;
        info.name = "SetActive";
        info.param = typeid(bool);
        info.parseArg = [](const Json& j, std::any& out, LoadContext& c) {
            if (!j.is_boolean()) return c.Fail("expected true or false");
            out = j.get<bool>();
            return true;
        };
        return info;
    }();
    return m;
}

}  // namespace

// On failure, out holds the entries that came before the bad one. The dynamicArg type is what the
// event supplies at call time; a method taking that type may omit "arg".
bool LoadCallbackEntries(const Json& value, std::vector<CallbackEntry>& out, LoadContext& ctx,
                         std::type_index dynamicArg) {
    if (!value.is_array()) return ctx.Fail("expected an array of callbacks");
    out.clear();
    for (size_t i = 0; i < value.size(); ++i) {
        LoadContext::Scope scope(ctx, LoadContext::Index(i));
        const Json& e = value[i];
        if (!e.is_object() || !e.contains("target") || !e.contains("method") || !e["method"].is_string())
            return ctx.Fail("a callback needs \"target\" and \"method\"");
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg" && it.key() != "type")
                return ctx.Fail("unknown key \"" + it.key() + "\" in a callback");
        const std::string methodName = e["method"].get<std::string>();
        // Runs for behaviour ids too. It also proves that "target" is a text, which the
        // get<std::string>() below needs in order not to throw.
        GameObject* object = ctx.ResolveObject(e["target"]);
        if (!object) return false;

        CallbackEntry entry;
        // The target: a behaviour named by id, a behaviour of the given type, or the first that has the
        // method.
        Behaviour* target = nullptr;
        const std::string targetId = e["target"].get<std::string>();
        // A behaviour id settles the target by itself; a "type" key beside it is accepted but not
        // consulted.
        if (auto it = ctx.behaviours.find(targetId); it != ctx.behaviours.end()) {
            target = it->second;
        } else if (e.contains("type")) {
            const TypeInfo* type =
                e["type"].is_string() ? Types::Find(e["type"].get<std::string>()) : nullptr;
            if (!type) return ctx.Fail("unknown type in a callback");
            target = ctx.ResolveBehaviour(e["target"], *type);
            if (!target) return false;
        } else {
            for (size_t b = 0; b < object->BehaviourCount() && !target; ++b)
                if (object->BehaviourAt(b)->GetType().FindMethod(methodName)) target = object->BehaviourAt(b);
        }
        // SetActive on the object is the last resort: a behaviour with its own method of that name
        // was already found by the scan, and an entry with a "type" has a target by now.
        if (target) {
            entry.method = target->GetType().FindMethod(methodName);
            if (!entry.method)
                return ctx.Fail(target->GetType().name + " has no operation \"" + methodName + "\"");
            entry.target = Ref<Object>(target);
        } else if (methodName == "SetActive") {
            entry.method = &SetActiveMethod();
            entry.target = Ref<Object>(object);
        } else {
            return ctx.Fail("no behaviour on \"" + targetId + "\" has an operation \"" + methodName + "\"");
        }

        const MethodInfo& m = *entry.method;
        if (e.contains("arg")) {
            if (m.param == typeid(void)) return ctx.Fail("\"" + methodName + "\" takes no argument");
            LoadContext::Scope argScope(ctx, "arg");
            if (!m.parseArg(e["arg"], entry.constant, ctx)) return false;
            entry.hasConstant = true;
        } else if (m.param != typeid(void) && m.param != typeid(std::any) && m.param != dynamicArg) {
            // Reached when the method wants a concrete type the event does not supply, such as an
            // int parameter where dynamicArg is bool. Methods taking nothing or a std::any need no
            // "arg".
            return ctx.Fail("\"" + methodName + "\" needs an \"arg\"");
        }
        out.push_back(std::move(entry));
    }
    return true;
}

// For reading, not for loading back: targets are written as labels rather than ids. The pointer
// form of any_cast gives null on a type mismatch, so the chain tests the exact stored type.
Json DumpCallbackEntries(const std::vector<CallbackEntry>& entries) {
    Json a = Json::array();
    for (const CallbackEntry& e : entries) {
        Json j;
        j["target"] = ObjectLabel(e.target.Get());
        j["method"] = e.method ? e.method->name : "?";
        if (e.hasConstant) {
            if (auto* s = std::any_cast<std::string>(&e.constant))
                j["arg"] = *s;
            else if (auto* b = std::any_cast<bool>(&e.constant))
                j["arg"] = *b;
            else if (auto* n = std::any_cast<int>(&e.constant))
                j["arg"] = *n;
            else if (auto* f = std::any_cast<float>(&e.constant))
                j["arg"] = *f;
            else
                j["arg"] = "(value)";
        }
        a.push_back(std::move(j));
    }
    return a;
}

// An entry without a target or method does nothing. A constant from the file wins over the event's
// argument, and a method without a parameter gets null.
void InvokeEntry(const CallbackEntry& e, const std::any* dynamicArg) {
    Object* target = e.target.Get();
    if (!target || !e.method) return;
    const std::any* arg =
        e.method->param == typeid(void) ? nullptr : (e.hasConstant ? &e.constant : dynamicArg);
    // LoadCallbackEntries stores a game object only for SetActive, so the method is not checked
    // again. Without a bool argument nothing happens.
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        const bool* active = arg ? std::any_cast<bool>(arg) : nullptr;
        if (active) go->SetActive(*active);
        return;
    }
    // The static_cast relies on LoadCallbackEntries storing either a GameObject, handled above, or
    // a Behaviour.
    e.method->invoke(static_cast<Behaviour*>(target), arg);
}

// Fields absent from the JSON keep their values. After a failure, those before the bad key have
// already been changed.
bool LoadRecordFields(const TypeInfo& type, void* record, const Json& value, LoadContext& ctx,
                      std::string_view skipKey) {
    if (!value.is_object()) return ctx.Fail("expected an object for " + type.name);
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!skipKey.empty() && it.key() == skipKey) continue;
        const FieldInfo* f = type.FindField(it.key());
        if (!f) return ctx.Fail(type.name + " has no field \"" + it.key() + "\"");
        LoadContext::Scope scope(ctx, it.key());
        // Fields of a base class take a pointer to that base.
        const TypeInfo* owner = &type;
        // FindField does not say which type declares the field, so the chain is searched by
        // address. That works only while it returns a pointer into one of these vectors, not to a
        // copy.
        while (owner && std::none_of(owner->fields.begin(), owner->fields.end(),
                                     [&](const FieldInfo& x) { return &x == f; }))
            owner = owner->base;
        if (!f->load(owner->fromRoot(record), it.value(), ctx)) return false;
    }
    return true;
}

Json DumpFields(const TypeInfo& type, const void* root) {
    Json j = Json::object();
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            j[f.name] = f.dump(t->fromRoot(const_cast<void*>(root)));
    return j;
}

// Both roots must be of this same type, since one fromRoot serves both. CloneTree fills ctx with
// source-to-copy pairs before calling this.
void CopyFields(const TypeInfo& type, const void* srcRoot, void* dstRoot, CloneContext& ctx) {
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            f.copy(t->fromRoot(const_cast<void*>(srcRoot)), t->fromRoot(dstRoot), ctx);
}

}  // namespace Detail
}  // namespace Engine

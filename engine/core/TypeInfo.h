#pragma once
// Run-time type descriptions: the class name, its base, a factory and the authored fields and callable
// operations that scenes, templates and data assets refer to by name.
#include <nlohmann/json_fwd.hpp>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class Object;
class Behaviour;
struct LoadContext;
struct CloneContext;

struct FieldInfo {
    std::string name;
    // `self` points at the class that declared the field.
    std::function<bool(void* self, const nlohmann::json& value, LoadContext& ctx)> load;
    std::function<void(const void* src, void* dst, CloneContext& ctx)> copy;
    std::function<nlohmann::json(const void* self)> dump;
};

/// An operation authored callback lists can call: no argument, or one.
struct MethodInfo {
    std::string name;
    std::type_index param = typeid(void);  // typeid(void) when it takes nothing
    // `arg` is null for no argument; else it holds a value of `param` (or, for std::any params, anything).
    std::function<void(Behaviour* target, const std::any* arg)> invoke;
    // Parses a constant argument written in the data.
    std::function<bool(const nlohmann::json& value, std::any& out, LoadContext& ctx)> parseArg;
};

enum class TypeKind { Behaviour, DataAsset, Record };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    const TypeInfo* base = nullptr;
    std::function<void*()> create;  // null for abstract classes; returns a root pointer (Behaviour*, ...)
    std::function<void*(void* root)> fromRoot;
    std::vector<FieldInfo> fields;  // declared by this class only
    std::vector<MethodInfo> methods;
    bool isAbstract = false;

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
    /// Looks a method up here and in the bases.
    const MethodInfo* FindMethod(const std::string& methodName) const;
    const FieldInfo* FindField(const std::string& fieldName) const;
};

namespace Types {
/// Registry by class name (as written in data files).
const TypeInfo* Find(const std::string& name);
void Add(const TypeInfo& info);
std::vector<const TypeInfo*> All();

/// Enumerations in data files may be written by name or by value.
void AddEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int>> values);
const std::vector<std::pair<std::string, int>>* EnumValues(std::type_index type);
std::string EnumName(std::type_index type, int value);
}  // namespace Types

}  // namespace Engine

/*
 * Resolves type, field, method and enum names to their run-time descriptions. Types are held by
 * pointer in a name-ordered map, enum value lists by value under their C++ type; lookups succeed
 * only after Add or AddEnum has registered the entry.
 */
#include "engine/core/TypeInfo.h"

#include <map>

namespace Engine {

// Walks from the class to its bases, so a derived class's method hides a base's one of the same
// name.
const MethodInfo* TypeInfo::FindMethod(const std::string& methodName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

namespace Types {
namespace {

// Built on first use, so registrations made during static initialisation of other files find it
// ready.
std::map<std::string, const TypeInfo*>& Registry() {
    static std::map<std::string, const TypeInfo*> registry;
    return registry;
}

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
};

std::map<std::type_index, EnumInfo>& Enums() {
    static std::map<std::type_index, EnumInfo> enums;
    return enums;
}

}  // namespace

const TypeInfo* Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

// Keeps only the address, so `info` must outlive the registry. A second type of the same name
// replaces the first.
void Add(const TypeInfo& info) {
    Registry()[info.name] = &info;
}

std::vector<const TypeInfo*> All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : Registry())
        out.push_back(info);
    return out;
}

void AddEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int>> values) {
    Enums()[type] = EnumInfo{std::move(name), std::move(values)};
}

const std::vector<std::pair<std::string, int>>* EnumValues(std::type_index type) {
    auto it = Enums().find(type);
    return it == Enums().end() ? nullptr : &it->second.values;
}

// The first listed name wins when two share a value; an unregistered type or value comes out as
// its number.
std::string EnumName(std::type_index type, int value) {
    if (const auto* values = EnumValues(type))
        for (const auto& [n, v] : *values)
            if (v == value) return n;
    return std::to_string(value);
}

}  // namespace Types
}  // namespace Engine

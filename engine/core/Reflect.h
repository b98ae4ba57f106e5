#pragma once
// Declaring reflected classes. In the class body:
//
//     class ScoreCounter : public Engine::Behaviour {
//         ENGINE_BEHAVIOUR(ScoreCounter, Engine::Behaviour)
//     public:
//         ...
//     };
//
// and once, at global scope in its .cpp (after including "engine/core/ReflectImpl.h"):
//
//     ENGINE_REGISTER(ScoreCounter) {
//         t.Field("_scoreGainPerSec", &ScoreCounter::_scoreGainPerSec);
//         t.Method("HandleNextbotKilledEvent", &ScoreCounter::HandleNextbotKilledEvent);
//     }
//
// Field names are the names written in scene, template and data-asset files.
#include "engine/core/TypeInfo.h"

namespace Engine {
template <class T>
class TypeBuilder;
}

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

// Behaviours and data assets (virtual GetType).
#define ENGINE_BEHAVIOUR(Type, BaseType)                 \
public:                                                  \
    using Super = BaseType;                              \
    static const ::Engine::TypeInfo& StaticType();       \
    const ::Engine::TypeInfo& GetType() const override { \
        return StaticType();                             \
    }                                                    \
    static void Reflect(::Engine::TypeBuilder<Type>& t); \
                                                         \
private:

#define ENGINE_DATA_ASSET(Type, BaseType) ENGINE_BEHAVIOUR(Type, BaseType)

// Plain records embedded in other fields (no base, no virtual functions needed).
#define ENGINE_RECORD(Type)                              \
public:                                                  \
    static const ::Engine::TypeInfo& StaticType();       \
    static void Reflect(::Engine::TypeBuilder<Type>& t); \
                                                         \
private:

#define ENGINE_REGISTER(Type)                                                             \
    const ::Engine::TypeInfo& Type::StaticType() {                                        \
        static const ::Engine::TypeInfo& info = ::Engine::Detail::BuildType<Type>(#Type); \
        return info;                                                                      \
    }                                                                                     \
    [[maybe_unused]] static const bool ENGINE_CONCAT(engineRegistered_, __LINE__) =       \
        (Type::StaticType(), true);                                                       \
    void Type::Reflect([[maybe_unused]] ::Engine::TypeBuilder<Type>& t)

// Enumerations written by name in data files: ENGINE_ENUM(GameMode, {{"HUMAN", 0}, {"NEXTBOT", 1}})
#define ENGINE_ENUM(Type, ...)                                                           \
    [[maybe_unused]] static const bool ENGINE_CONCAT(engineEnumRegistered_, __LINE__) =  \
        (::Engine::Types::AddEnum(typeid(Type), #Type,                                   \
                                  std::vector<std::pair<std::string, int>> __VA_ARGS__), \
         true);

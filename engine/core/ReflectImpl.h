/*
 * Turns C++ members into type-erased load, copy and dump functions. A class's Reflect fills a
 * TypeBuilder, which wraps FieldIO for the member's type into lambdas stored in the class's
 * TypeInfo; BuildType fills that TypeInfo once and registers it. FieldIO picks its branch at
 * compile time and recurses into vectors and records. A LoadContext travels through a read with
 * the known ids, the path to the current value and the first error, while a CloneContext carries
 * the original-to-clone map through a copy.
 */
#pragma once
// Reading, cloning and dumping authored fields. Include only in .cpp files that register types.
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/core/DataAsset.h"
#include "engine/core/DataText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <any>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {

/// State of one file being read: ids seen so far, where we are, and the first error.
struct LoadContext {
    std::string file;
    std::vector<std::string> path;
    std::unordered_map<std::string, GameObject*> objects;
    std::unordered_map<std::string, Behaviour*> behaviours;
    // Empty text means no failure so far; Failed looks at nothing else.
    std::string error;

    bool Failed() const { return !error.empty(); }
    /// "[i]", the path part of an array element.
    static std::string Index(size_t i) { return fmt::format("[{}]", i); }
    /// Records the first error as "<file>: <path>: <reason>"; always returns false.
    bool Fail(const std::string& reason);
    std::string Where() const;

    // Adds one path part for as long as it lives. Popping in the destructor keeps the path right
    // on early returns too, provided scopes end in the reverse order of their creation.
    struct Scope {
        LoadContext& ctx;
        Scope(LoadContext& c, std::string part) : ctx(c) { ctx.path.push_back(std::move(part)); }
        ~Scope() { ctx.path.pop_back(); }
    };

    GameObject* ResolveObject(const Json& value);
    Behaviour* ResolveBehaviour(const Json& value, const TypeInfo& type);
};

/// Maps originals to clones while a tree is copied, so references inside the tree follow the copy.
struct CloneContext {
    // An object's entry must be in place before a field that refers to it is copied, or that field
    // keeps pointing at the original.
    std::unordered_map<const Object*, Object*> map;
    template <class T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        auto it = map.find(static_cast<const Object*>(original));
        // An object outside the copied tree has no entry and comes back unchanged, so the clone
        // shares it with the original. The unchecked downcast relies on a clone having the same
        // type as its original.
        return it == map.end() ? original : static_cast<T*>(it->second);
    }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsCallbackList : std::false_type {};
template <class... A>
struct IsCallbackList<CallbackList<A...>> : std::true_type {
    // The void appended below gives Arg a valid first element even for an empty list:
    // CallbackList<> yields void, CallbackList<int> yields int.
    static constexpr bool hasArg = sizeof...(A) == 1;
    using Arg = std::tuple_element_t<0, std::tuple<A..., void>>;
};
template <class T, class = void>
struct IsRecord : std::false_type {};
// A type counts as a record when it has a StaticType and does not derive from Object. Types
// without StaticType drop out of this specialisation and fall back to the false one above.
template <class T>
struct IsRecord<T, std::void_t<decltype(T::StaticType())>>
    : std::bool_constant<!std::is_base_of_v<Object, T>> {};

namespace Detail {
bool LoadCallbackEntries(const Json& value, std::vector<CallbackEntry>& out, LoadContext& ctx,
                         std::type_index dynamicArg);
Json DumpCallbackEntries(const std::vector<CallbackEntry>& entries);
/// Reads an object of fields into a record or data asset; `skipKey` names a key that is not a field.
bool LoadRecordFields(const TypeInfo& type, void* record, const Json& value, LoadContext& ctx,
                      std::string_view skipKey = {});
Json DumpFields(const TypeInfo& type, const void* root);
void CopyFields(const TypeInfo& type, const void* srcRoot, void* dstRoot, CloneContext& ctx);
std::string ObjectLabel(const Object* object);
bool ReadNumbers(const Json& value, float* out, size_t count);
}  // namespace Detail

template <class T>
struct FieldIO {
    // Returns false on failure, and `v` may be partly written by then: a vector, for example, is
    // emptied and resized before its elements are read. The bool branch must stay ahead of the
    // integral one, because bool is an integral type too and true would be refused there as no
    // integer.
    static bool Load(const Json& j, T& v, LoadContext& c) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return c.Fail("expected true or false");
            v = j.get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            // May be null. A name is then refused, while a number needs only to pass ReadInteger.
            // With HUMAN = 0 and NEXTBOT = 1 listed, 1 loads as NEXTBOT and 2 fails.
            const auto* values = Types::EnumValues(typeid(T));
            if (j.is_number()) {
                // By value: only the values the enumeration names (a cast would accept anything).
                int number = 0;
                const auto isNumber = [&](const std::pair<std::string, int>& e) {
                    return e.second == number;
                };
                // ReadInteger must run first, since isNumber compares against the `number` it
                // fills.
                if (!Data::ReadInteger(j, number) ||
                    (values && std::none_of(values->begin(), values->end(), isNumber)))
                    return c.Fail("no enumeration value " + j.dump());
                v = static_cast<T>(number);
                return true;
            }
            const std::string* text = Data::Text(j);
            if (!text || !values) return c.Fail("expected an enumeration name");
            for (const auto& [name, value] : *values)
                if (name == *text) {
                    v = static_cast<T>(value);
                    return true;
                }
            return c.Fail("unknown value \"" + *text + "\"");
        } else if constexpr (std::is_integral_v<T>) {
            // A JSON 3.0 is stored as a floating-point number and is refused here although its
            // value is whole. The unary plus in the range message promotes small types to int, so
            // the limits of a char type print as numbers.
            if (!j.is_number_integer()) return c.Fail("expected an integer");
            if (!Data::ReadInteger(j, v))
                return c.Fail(fmt::format("integer {} out of range ({}..{})", j.dump(),
                                          +std::numeric_limits<T>::min(), +std::numeric_limits<T>::max()));
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return c.Fail("expected a number");
            if (!Data::ReadReal(j, v)) return c.Fail("number " + j.dump() + " out of range");
        } else if constexpr (std::is_same_v<T, std::string>) {
            const std::string* text = Data::Text(j);
            if (!text) return c.Fail("expected a text");
            v = *text;
        } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                             std::is_same_v<T, Vector4>) {
            float n[4] = {0, 0, 0, 0};
            if (!Detail::ReadNumbers(j, n, T::length()))
                return c.Fail("expected an array of " + std::to_string(T::length()) + " numbers");
            for (int i = 0; i < T::length(); ++i)
                v[i] = n[i];
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            float n[4] = {0, 0, 0, 0};
            // Three numbers are Euler angles in degrees, four are a quaternion in x, y, z, w
            // order. The constructor takes w first, hence n[3] leads: [0, 0, 0, 2] normalises to
            // the identity. Four zeros name no rotation and fail the length test.
            if (Detail::ReadNumbers(j, n, 3))
                v = Math::Euler({n[0], n[1], n[2]});
            else if (Detail::ReadNumbers(j, n, 4) &&
                     n[0] * n[0] + n[1] * n[1] + n[2] * n[2] + n[3] * n[3] > 0)
                v = glm::normalize(Quaternion(n[3], n[0], n[1], n[2]));
            else
                return c.Fail("expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
        } else if constexpr (std::is_same_v<T, Color>) {
            return LoadColor(j, v, c);
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) return c.Fail("expected an array");
            // Clearing first makes resize build the elements anew, so nothing of a former element
            // at the same index carries over.
            v.clear();
            v.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                // Lives for one round of the loop, so an error in the third element is reported
                // under [2].
                LoadContext::Scope s(c, LoadContext::Index(i));
                if (!FieldIO<typename IsVector<T>::Element>::Load(j[i], v[i], c)) return false;
            }
        } else if constexpr (IsRef<T>::value) {
            using Target = typename IsRef<T>::Target;
            // Null is a valid value that means no reference; a reference that does not resolve
            // fails the load instead.
            if (j.is_null()) {
                v.Reset();
                return true;
            }
            if constexpr (std::is_same_v<Target, GameObject>) {
                GameObject* o = c.ResolveObject(j);
                if (!o) return false;
                v = Ref<GameObject>(o);
            } else if constexpr (std::is_same_v<Target, Transform>) {
                // A transform has no id of its own here: the data names its game object, and the
                // transform is taken from that.
                GameObject* o = c.ResolveObject(j);
                if (!o) return false;
                v = Ref<Transform>(&o->GetTransform());
            } else {
                static_assert(std::is_base_of_v<Behaviour, Target>, "references go to objects or behaviours");
                // The wanted type goes along because the static_cast below checks nothing: the
                // behaviour returned must really be a Target.
                Behaviour* b = c.ResolveBehaviour(j, Target::StaticType());
                if (!b) return false;
                v = Ref<Target>(static_cast<Target*>(b));
            }
        } else if constexpr (std::is_pointer_v<T>) {
            using Target = std::remove_const_t<std::remove_pointer_t<T>>;
            if (j.is_null()) {
                v = nullptr;
                return true;
            }
            const std::string* path = Data::Text(j);
            if (!path) return c.Fail("expected an asset path");
            // Receives the loader's reason, which Fail then completes with the file and path of
            // this field.
            std::string err;
            if constexpr (std::is_same_v<Target, Template>) {
                v = Assets::LoadTemplate(*path, &err);
            } else {
                static_assert(std::is_base_of_v<DataAsset, Target>, "pointers in data go to assets");
                v = Assets::Load<Target>(*path, &err);
            }
            if (!v) return c.Fail(err);
        } else if constexpr (IsCallbackList<T>::value) {
            // Void tells LoadCallbackEntries that the list passes no single argument. Decaying the
            // type makes a list of const std::string& count as std::string, the form in which
            // Method records its parameter type.
            std::type_index arg = typeid(void);
            if constexpr (IsCallbackList<T>::hasArg)
                arg = typeid(std::decay_t<typename IsCallbackList<T>::Arg>);
            return Detail::LoadCallbackEntries(j, v.entries, c, arg);
        } else if constexpr (IsRecord<T>::value) {
            // StaticType is called while data is read, not while the type is being built, so a
            // record may hold a vector of its own type without its registration calling itself.
            return Detail::LoadRecordFields(T::StaticType(), &v, j, c);
        } else {
            // The condition depends on T, so it fires only when a field of an uncovered type is
            // actually registered.
            static_assert(sizeof(T) == 0, "this field type cannot be authored");
        }
        return true;
    }

    // Vectors and records are walked so that references inside them are remapped as well. Plain
    // values and asset pointers are assigned, so a clone shares its assets with the original.
    static void Copy(const T& s, T& d, CloneContext& c) {
        if constexpr (IsRef<T>::value) {
            // Get() gives null for a destroyed target, so the clone receives an empty reference
            // and not a stale pointer.
            d = T(c.Remap(s.Get()));
        } else if constexpr (IsVector<T>::value) {
            d.resize(s.size());
            for (size_t i = 0; i < s.size(); ++i)
                FieldIO<typename IsVector<T>::Element>::Copy(s[i], d[i], c);
        } else if constexpr (IsCallbackList<T>::value) {
            // The assignment also copies targets that still point into the original tree; the loop
            // then redirects each to its clone.
            d = s;
            for (CallbackEntry& e : d.entries)
                e.target = Ref<Object>(c.Remap(e.target.Get()));
        } else if constexpr (IsRecord<T>::value) {
            Detail::CopyFields(T::StaticType(), &s, &d, c);
        } else {
            d = s;
        }
    }

    // The result is not always what was authored: references come out as labels, colours as four
    // numbers and rotations as Euler angles.
    static Json Dump(const T& v) {
        if constexpr (std::is_enum_v<T>) {
            return Types::EnumName(typeid(T), static_cast<int>(v));
        } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            return v;
        } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                             std::is_same_v<T, Vector4>) {
            Json a = Json::array();
            for (int i = 0; i < T::length(); ++i)
                a.push_back(v[i]);
            return a;
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            // Angles come back wrapped into 0..360, so a pitch authored as -10 is dumped as about
            // 350.
            const Vector3 e = Math::ToEuler(v);
            return Json::array({e.x, e.y, e.z});
        } else if constexpr (std::is_same_v<T, Color>) {
            return Json::array({v.r, v.g, v.b, v.a});
        } else if constexpr (IsVector<T>::value) {
            Json a = Json::array();
            for (const auto& e : v)
                a.push_back(FieldIO<typename IsVector<T>::Element>::Dump(e));
            return a;
        } else if constexpr (IsRef<T>::value) {
            return Detail::ObjectLabel(v.Get());
        } else if constexpr (std::is_pointer_v<T>) {
            using Target = std::remove_const_t<std::remove_pointer_t<T>>;
            if (!v) return nullptr;
            if constexpr (std::is_same_v<Target, Template>)
                return v->Path();
            else
                return v->AssetPath();
        } else if constexpr (IsCallbackList<T>::value) {
            return Detail::DumpCallbackEntries(v.entries);
        } else if constexpr (IsRecord<T>::value) {
            return Detail::DumpFields(T::StaticType(), &v);
        } else {
            // Field instantiates Load for the same type, and the static_assert there already stops
            // a type without a branch.
            return nullptr;
        }
    }

private:
    // Only the Color specialisation below has a body. That is enough, as Load discards the call
    // for other types at compile time.
    static bool LoadColor(const Json& j, Color& v, LoadContext& c);
};

// A full specialisation is not inline by itself; without the keyword, each .cpp that includes this
// header would define it again and linking would fail.
template <>
inline bool FieldIO<Color>::LoadColor(const Json& j, Color& v, LoadContext& c) {
    float n[4] = {1, 1, 1, 1};
    if (Detail::ReadNumbers(j, n, 4) || Detail::ReadNumbers(j, n, 3)) {
        // Without a fourth number the colour is opaque.
        v = {n[0], n[1], n[2], j.size() == 4 ? n[3] : 1.0f};
        return true;
    }
    if (const std::string* text = Data::Text(j)) {
        const std::string& s = *text;
        // Seven characters are #RRGGBB, nine add the alpha. The digits are checked up front
        // because std::stoi throws on "G0" and quietly reads "0G" as 0.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // For "#FF8000", byte(1) is 255 / 255 = 1, byte(3) is 128 / 255, about 0.5, and
            // byte(5) is 0.
            auto byte = [&](size_t at) {
                return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
            };
            v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return true;
        }
    }
    return c.Fail("expected a colour [r, g, b(, a)] or \"#RRGGBB(AA)\"");
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    // C is deduced apart from T because a pointer to an inherited member has the base class's
    // type; the assertion then accepts T itself or one of its bases.
    template <class C, class F>
    TypeBuilder& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        // `self` must be the address of the T object itself. A void pointer carries no type, so a
        // Behaviour or DataAsset pointer has to go through the type's fromRoot first.
        f.load = [member](void* self, const Json& j, LoadContext& c) {
            return FieldIO<F>::Load(j, static_cast<T*>(self)->*member, c);
        };
        f.copy = [member](const void* src, void* dst, CloneContext& c) {
            FieldIO<F>::Copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, c);
        };
        f.dump = [member](const void* self) {
            return FieldIO<F>::Dump(static_cast<const T*>(self)->*member);
        };
        _info.fields.push_back(std::move(f));
        return *this;
    }

    /// A number that counts something (or a rate of things): like Field, but negative values are refused.
    template <class C, class F>
    TypeBuilder& Count(const char* name, F C::*member) {
        static_assert(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>, "a count is a number");
        Field(name, member);
        FieldInfo& f = _info.fields.back();
        // Moves the load that Field has just stored into the new lambda, which calls it after the
        // sign check; copy and dump stay as they are. Text in place of a number skips the check
        // and gets the type error of the inner load.
        f.load = [load = std::move(f.load)](void* self, const Json& j, LoadContext& c) {
            if (j.is_number() && j.get<double>() < 0) return c.Fail("must not be negative");
            return load(self, j, c);
        };
        return *this;
    }

    /// An operation that authored callback lists may name: no argument or one.
    template <class C, class R, class... P>
    TypeBuilder& Method(const char* name, R (C::*method)(P...)) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(sizeof...(P) <= 1, "authored callbacks take at most one argument");
        MethodInfo m;
        m.name = name;
        if constexpr (sizeof...(P) == 0) {
            // The cast starts from Behaviour, so only classes derived from it can register
            // methods. Without a parameter, neither param nor parseArg is set.
            m.invoke = [method](Behaviour* target, const std::any*) { (static_cast<T*>(target)->*method)(); };
        } else {
            using Param = std::decay_t<std::tuple_element_t<0, std::tuple<P...>>>;
            // The decayed type can be stored in a std::any and built as a local value, which a
            // reference parameter could not.
            m.param = typeid(Param);
            m.invoke = [method](Behaviour* target, const std::any* arg) {
                if constexpr (std::is_same_v<Param, std::any>) {
                    (static_cast<T*>(target)->*method)(arg ? *arg : std::any());
                } else {
                    // The pointer form of any_cast yields null on a mismatch instead of throwing,
                    // and it wants the exact type: for a float parameter, an argument holding an
                    // int gives null, and the method receives Param{}, that is 0.
                    const Param* p = arg ? std::any_cast<Param>(arg) : nullptr;
                    (static_cast<T*>(target)->*method)(p ? *p : Param{});
                }
            };
            // Turns an authored constant into a std::any that holds exactly Param, the type invoke
            // asks for later.
            m.parseArg = [](const Json& j, std::any& out, LoadContext& c) {
                if constexpr (std::is_same_v<Param, std::any>) {
                    // For a std::any parameter the JSON value decides the stored type: 3 becomes
                    // an int, 3.0 a float, true a bool and a text a std::string. The comma
                    // expressions below assign `out` and then yield true.
                    int whole = 0;
                    float real = 0;
                    if (const std::string* text = Data::Text(j))
                        out = *text;
                    else if (j.is_number_integer())
                        return Data::ReadInteger(j, whole) ? (out = whole, true)
                                                           : c.Fail("integer " + j.dump() + " out of range");
                    else if (j.is_number())
                        return Data::ReadReal(j, real) ? (out = real, true)
                                                       : c.Fail("number " + j.dump() + " out of range");
                    else if (j.is_boolean())
                        out = j.get<bool>();
                    else
                        return c.Fail("unsupported constant argument");
                    return true;
                } else {
                    Param value{};
                    if (!FieldIO<Param>::Load(j, value, c)) return false;
                    out = std::move(value);
                    return true;
                }
            };
        }
        _info.methods.push_back(std::move(m));
        return *this;
    }

private:
    TypeInfo& _info;
};

namespace Detail {

template <class T>
const TypeInfo& BuildType(const char* name) {
    // One object per T with a fixed address, so derived types can keep a pointer to it as their
    // base. StaticType holds the result in its own static, which keeps the code below from running
    // twice.
    static TypeInfo info;
    info.name = name;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        info.kind = TypeKind::Behaviour;
        // Asking the base for its StaticType builds it on the spot if needed, so registration does
        // not depend on the order in which .cpp files are initialised.
        if constexpr (!std::is_same_v<T, Behaviour>) info.base = &T::Super::StaticType();
        // `root` must have been a Behaviour pointer when it became void. Casting back through
        // Behaviour lets the compiler adjust the address where T has further bases.
        info.fromRoot = [](void* root) -> void* { return static_cast<T*>(static_cast<Behaviour*>(root)); };
        // A type that is abstract or has no default constructor gets no create function. The new
        // object is returned as a Behaviour pointer, the form fromRoot expects, and belongs to the
        // caller.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = []() -> void* { return static_cast<Behaviour*>(new T()); };
    } else if constexpr (std::is_base_of_v<DataAsset, T>) {
        // Same scheme with DataAsset as the root, so pointers from the two kinds must not be
        // mixed.
        info.kind = TypeKind::DataAsset;
        if constexpr (!std::is_same_v<T, DataAsset>) info.base = &T::Super::StaticType();
        info.fromRoot = [](void* root) -> void* { return static_cast<T*>(static_cast<DataAsset*>(root)); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = []() -> void* { return static_cast<DataAsset*>(new T()); };
    } else {
        info.kind = TypeKind::Record;
        // A record has no common root class, so its own address serves as the root.
        info.fromRoot = [](void* root) { return root; };
    }
    info.isAbstract = std::is_abstract_v<T>;
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
    // Comes after Reflect, so the type is registered with its fields and methods already filled
    // in.
    Types::Add(info);
    return info;
}

}  // namespace Detail
}  // namespace Engine

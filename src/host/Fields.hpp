#pragma once
// Declaring a component's fields and button-bound operations, so scene files can set them,
// buttons can call them and the dump can show them. Each component declares them once:
//
//     static constexpr const char* kName = "Player";
//     static void fields(Fields<Player>& f) {
//         f.setting("fallBoundary", &Player::fallBoundary).runtime("right", &Player::right).op("Bright", &Player::Bright);
//     }
//
// A setting with a fixed set of values is an enum whose names are declared beside it, in enum order:
//
//     enum class BodyType { Static, Kinematic, Dynamic };
//     constexpr std::array<const char*, 3> choiceNames(BodyType) { return {"static", "kinematic", "dynamic"}; }
//
// Scene files give one of the names; the loader refuses any other, naming those allowed.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "host/Component.hpp"
#include "host/LoadCheck.hpp"
#include "host/Math.hpp"
#include "host/Object.hpp"
#include "host/Ref.hpp"
#include "host/SpriteSheet.hpp"
#include "host/Template.hpp"

namespace sidearm {

class Object;
class Component;
struct FieldList;

/// An enum with the names scene files use for it, from choiceNames (found beside the enum).
template <class E>
concept Choice = std::is_enum_v<E> && requires(E e) {
    { choiceNames(e)[0] } -> std::convertible_to<const char*>;
    choiceNames(e).size();
};

/// The name of a choice's value as scene files and the dump write it ("?" out of range).
template <Choice E>
const char* choiceName(E e) {
    constexpr auto names = choiceNames(E{});
    const auto i = static_cast<std::size_t>(e);
    return i < names.size() ? names[i] : "?";
}

/// A setting is read from scene files; a run-time field is only shown by the dump.
enum class FieldKind { Setting, Runtime };

/// A button binding: call operation op of the component named component on object.
struct Binding {
    Ref<Object> object;     ///< the object that carries the component
    std::string component;  ///< the component's registered name
    std::string op;         ///< the operation's registered name
};

/// The type of a field, as the loader and the dump see it.
struct FieldType {
    /// The kinds of value a field can hold.
    enum class Tag {
        Int,
        Float,
        Bool,
        Text,
        Vec2,
        Vec3,
        Color,
        ObjectRef,
        ComponentRef,
        Template,
        Sheet,
        Array,
        Record,
        Binding,
        Choice
    };
    Tag tag;
    /// Choice: the allowed names, in enum order, and the field read and written as its index.
    std::vector<std::string> choices{};
    int (*readChoice)(const void* field) = nullptr;
    void (*writeChoice)(void* field, int index) = nullptr;
    /// ComponentRef: the registered name of the component kind.
    const char* componentKind = nullptr;
    /// ComponentRef: set the field to the component of the kind on obj (null clears); false when obj has none.
    bool (*assignComponent)(void* field, Object* obj) = nullptr;
    /// ComponentRef: the component the field refers to, or null.
    Component* (*readComponent)(const void* field) = nullptr;
    /// Array: the element type and element access.
    const FieldType* element = nullptr;
    std::size_t (*size)(const void* field) = nullptr;
    void (*resize)(void* field, std::size_t n) = nullptr;
    void* (*at)(void* field, std::size_t i) = nullptr;
    /// Record: the record's own fields.
    const FieldList* (*record)() = nullptr;
    /// A name for error messages ("integer", "array of Sound", ...).
    std::string name;
};

/// One declared field.
struct FieldInfo {
    std::string name;
    FieldKind kind;
    const FieldType* type;
    std::function<void*(void*)> address;  ///< from the owner (a Component*, or the record) to the field
};

/// One button-bound operation.
struct OperationInfo {
    std::string name;
    std::function<void(void*)> call;  ///< on the owning component
};

/// Every field and operation of one component kind or record, in declaration order.
struct FieldList {
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    LoadCheck check = nullptr;  ///< the kind's own check of the files it appears in, or none
    /// The field with this name, or null.
    const FieldInfo* find(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    /// The operation with this name, or null.
    const OperationInfo* findOperation(std::string_view n) const {
        for (auto& o : operations)
            if (o.name == n) return &o;
        return nullptr;
    }
};

template <class T>
class Fields;

template <class M>
const FieldType* fieldTypeOf();

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T>
concept Record = requires(Fields<T>& f) {
    T::fields(f);
};

template <class R>
const FieldList* recordFields() {
    static const FieldList list = [] {
        FieldList l;
        Fields<R> f(l);
        R::fields(f);
        return l;
    }();
    return &list;
}

template <class M>
FieldType makeFieldType() {
    using T = FieldType::Tag;
    if constexpr (std::is_same_v<M, std::int32_t>)
        return {.tag = T::Int, .name = "integer"};
    else if constexpr (std::is_same_v<M, float>)
        return {.tag = T::Float, .name = "number"};
    else if constexpr (std::is_same_v<M, bool>)
        return {.tag = T::Bool, .name = "boolean"};
    else if constexpr (std::is_same_v<M, std::string>)
        return {.tag = T::Text, .name = "text"};
    else if constexpr (std::is_same_v<M, Vec2>)
        return {.tag = T::Vec2, .name = "2D vector [x, y]"};
    else if constexpr (std::is_same_v<M, Vec3>)
        return {.tag = T::Vec3, .name = "3D vector [x, y, z]"};
    else if constexpr (std::is_same_v<M, Color>)
        return {.tag = T::Color, .name = "colour [r, g, b, a] or \"#rrggbb\""};
    else if constexpr (std::is_same_v<M, TemplateRef>)
        return {.tag = T::Template, .name = "template name"};
    else if constexpr (std::is_same_v<M, SheetRef>)
        return {.tag = T::Sheet, .name = "sprite sheet name"};
    else if constexpr (std::is_same_v<M, Binding>)
        return {.tag = T::Binding, .name = "binding {object, component, op}"};
    else if constexpr (std::is_same_v<M, Ref<Object>>)
        return {.tag = T::ObjectRef, .name = "object path"};
    else if constexpr (Choice<M>) {
        FieldType t{.tag = T::Choice, .name = "one of"};
        for (const char* n : choiceNames(M{})) {
            t.name += std::string(t.choices.empty() ? " \"" : ", \"") + n + "\"";
            t.choices.emplace_back(n);
        }
        t.readChoice = [](const void* f) { return static_cast<int>(*static_cast<const M*>(f)); };
        t.writeChoice = [](void* f, int i) { *static_cast<M*>(f) = static_cast<M>(i); };
        return t;
    } else if constexpr (IsRef<M>::value) {
        using C = typename IsRef<M>::Target;
        FieldType t{.tag = T::ComponentRef, .name = std::string("path of an object with a ") + C::kName};
        t.componentKind = C::kName;
        t.assignComponent = [](void* field, Object* obj) {
            auto& ref = *static_cast<Ref<C>*>(field);
            if (!obj) {
                ref = nullptr;
                return true;
            }
            C* c = obj->template get<C>();
            ref = c;
            return c != nullptr;
        };
        t.readComponent = [](const void* field) -> Component* { return static_cast<const Ref<C>*>(field)->get(); };
        return t;
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        FieldType t{.tag = T::Array, .name = {}};  // name is set below
        t.element = fieldTypeOf<E>();
        t.name = "array of " + t.element->name;
        t.size = [](const void* f) { return static_cast<const M*>(f)->size(); };
        t.resize = [](void* f, std::size_t n) { static_cast<M*>(f)->resize(n); };
        t.at = [](void* f, std::size_t i) -> void* { return &(*static_cast<M*>(f))[i]; };
        return t;
    } else if constexpr (Record<M>) {
        FieldType t{.tag = T::Record, .name = "record"};
        t.record = &recordFields<M>;
        return t;
    } else {
        static_assert(sizeof(M) == 0, "this field type cannot be declared");
    }
}
}  // namespace detail

/// The shared description of field type M.
template <class M>
const FieldType* fieldTypeOf() {
    static const FieldType t = detail::makeFieldType<M>();
    return &t;
}

/// The builder a component's static fields() function fills.
template <class T>
class Fields {
public:
    explicit Fields(FieldList& list) : list_(list) {}
    /// A field that scene files set (the member initialiser is its default).
    template <class M>
    Fields& setting(const char* name, M T::*member) {
        return add(name, FieldKind::Setting, member);
    }
    /// A field the component keeps at run time; shown by the dump, not read from files
    /// (but a file may give it a starting value, as the editor saves some run-time flags).
    template <class M>
    Fields& runtime(const char* name, M T::*member) {
        return add(name, FieldKind::Runtime, member);
    }
    /// The kind's own check of a file it appears in, run once every setting is read.
    Fields& check(LoadCheck c) {
        list_.check = c;
        return *this;
    }
    /// An operation that buttons and input scripts may call by name.
    Fields& op(const char* name, void (T::*fn)()) {
        list_.operations.push_back({name, [fn](void* owner) { (self(owner)->*fn)(); }});
        return *this;
    }

private:
    // Components are handed over as Component*, records as themselves.
    static T* self(void* owner) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(owner));
        else
            return static_cast<T*>(owner);
    }
    template <class M>
    Fields& add(const char* name, FieldKind kind, M T::*member) {
        list_.fields.push_back(
            {name, kind, fieldTypeOf<M>(), [member](void* owner) -> void* { return &(self(owner)->*member); }});
        return *this;
    }
    FieldList& list_;
};

}  // namespace sidearm

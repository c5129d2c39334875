// The registry of object types: each type by name, with its factory, its run priority
// and its parent, so that a query for a base type also finds the types derived from it.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class Instance;

/// A key that tells C++ types apart without RTTI lookups.
using TypeKey = const void*;
template <class T>
TypeKey type_key() {
    static const char key = 0;
    return &key;
}

/// A registered object type.
struct TypeInfo {
    std::string name;
    int index = 0;          // position in the registry
    int priority = 0;       // lower runs first within a phase
    int parent = -1;        // index of the parent type, -1 for none
    std::function<std::unique_ptr<Instance>()> factory;  // empty for abstract bases
    std::vector<int> family;  // this type and every type derived from it
};

/// Thrown for an unknown type or room name, or a misuse of the registry.
struct UnknownName : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TypeRegistry {
public:
    /// Registers T under a name; Parent (registered before) makes queries for it find T too.
    template <class T, class Parent = void>
    TypeInfo& add(std::string name, int priority = 0) {
        return add_impl(type_key<T>(), std::move(name), priority,
                        parent_index<Parent>(), [] { return std::make_unique<T>(); });
    }
    /// Registers a base that is never created itself, only queried.
    template <class T, class Parent = void>
    TypeInfo& add_abstract(std::string name) {
        return add_impl(type_key<T>(), std::move(name), 0, parent_index<Parent>(), {});
    }

    const TypeInfo& by_key(TypeKey key) const;
    /// The type of that name; throws UnknownName for any other.
    const TypeInfo& get(std::string_view name) const;
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo& at(int index) const { return *types_[std::size_t(index)]; }
    int size() const { return int(types_.size()); }

private:
    template <class P>
    int parent_index() const {
        if constexpr (std::is_void_v<P>) return -1;
        else return by_key(type_key<P>()).index;
    }
    TypeInfo& add_impl(TypeKey key, std::string name, int priority, int parent,
                       std::function<std::unique_ptr<Instance>()> factory);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<TypeKey, int> by_key_;
    std::unordered_map<std::string, int> by_name_;
};

}  // namespace rt

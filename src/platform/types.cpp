/*
 * Registers object types and looks them up by key or by name. Both maps hold an index into one
 * list, whose order is the order of registration, and a parent is given by its index there, so it
 * must be registered before its children. Adding a type also enters it in the family of each
 * ancestor.
 */
#include "platform/types.h"

namespace rt {

TypeInfo& TypeRegistry::add_impl(TypeKey key, std::string name, int priority, int parent,
                                 std::function<std::unique_ptr<Instance>()> factory) {
    // Checked before anything is stored, so a refused type leaves the registry unchanged.
    if (by_key_.count(key) || by_name_.count(name))
        throw std::logic_error("object type registered twice: " + name);
    auto t = std::make_unique<TypeInfo>();
    t->name = std::move(name);
    t->index = int(types_.size());
    t->priority = priority;
    t->parent = parent;
    t->factory = std::move(factory);
    // Climbs from the type to its root; a negative parent ends it. With 1 a child of 0, adding 2
    // under 1 puts 2 in the families of 2, 1 and 0. The new type is not in the list yet, hence the
    // special case.
    for (int p = t->index; p >= 0;) {
        TypeInfo& ancestor = p == t->index ? *t : *types_[std::size_t(p)];
        ancestor.family.push_back(t->index);
        p = ancestor.parent;
    }
    by_key_[key] = t->index;
    by_name_[t->name] = t->index;
    types_.push_back(std::move(t));
    return *types_.back();
}

const TypeInfo& TypeRegistry::by_key(TypeKey key) const {
    auto it = by_key_.find(key);
    if (it == by_key_.end()) throw UnknownName("object type used before it was registered");
    return *types_[std::size_t(it->second)];
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : types_[std::size_t(it->second)].get();
}

const TypeInfo& TypeRegistry::get(std::string_view name) const {
    if (const auto* t = find(name)) return *t;
    throw UnknownName("unknown object type: " + std::string(name));
}

}  // namespace rt

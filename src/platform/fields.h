// Named access to an object's fields, so that the scenario runner can read, set and
// assert any field by the name the game gives it.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace rt {

/// A list of named fields, each read and written through a getter and a setter.
class Fields {
public:
    struct Entry {
        std::string name;
        std::function<Value()> get;
        std::function<void(const Value&)> set;  // throws std::invalid_argument on a wrong type
    };

    void operator()(std::string_view name, double& v);
    void operator()(std::string_view name, int& v);
    void operator()(std::string_view name, bool& v);
    void operator()(std::string_view name, std::string& v);
    void operator()(std::string_view name, Value& v);
    /// A computed field: a getter and a setter of reals.
    void prop(std::string_view name, std::function<double()> get, std::function<void(double)> set);

    const Entry* find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace rt

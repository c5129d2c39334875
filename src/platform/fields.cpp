/*
 * Builds a list of named entries whose getter and setter closures work on the caller's own
 * variables. Each overload of operator() captures its variable by reference, so that variable must
 * outlive the list. Where a number is needed, need_real throws on a text before the variable is
 * touched.
 */
#include "platform/fields.h"

#include <cmath>
#include <stdexcept>

#include "platform/whole.h"

namespace rt {

namespace {
double need_real(const Value& v, std::string_view name) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    throw std::invalid_argument("field " + std::string(name) + " holds a number, not a text");
}
}  // namespace

void Fields::operator()(std::string_view name, double& v) {
    // The setter keeps its own copy of the name for its error text, as the view may be gone by
    // then.
    std::string n(name);
    entries_.push_back({n, [&v] { return Value(v); },
                        [&v, n](const Value& x) { v = need_real(x, n); }});
}

void Fields::operator()(std::string_view name, int& v) {
    std::string n(name);
    // std::round takes halves away from zero: 2.5 reaches to_int as 3, -2.5 as -3.
    entries_.push_back({n, [&v] { return Value(double(v)); },
                        [&v, n](const Value& x) { v = to_int(std::round(need_real(x, n))); }});
}

void Fields::operator()(std::string_view name, bool& v) {
    std::string n(name);
    // Any number but 0 sets true, so 0.5 reads back as 1.
    entries_.push_back({n, [&v] { return Value(v ? 1.0 : 0.0); },
                        [&v, n](const Value& x) { v = need_real(x, n) != 0; }});
}

void Fields::operator()(std::string_view name, std::string& v) {
    std::string n(name);
    entries_.push_back({n, [&v] { return Value(v); }, [&v, n](const Value& x) {
                            if (const auto* s = std::get_if<std::string>(&x)) v = *s;
                            else throw std::invalid_argument("field " + n + " holds a text");
                        }});
}

void Fields::operator()(std::string_view name, Value& v) {
    entries_.push_back({std::string(name), [&v] { return v; }, [&v](const Value& x) { v = x; }});
}

void Fields::prop(std::string_view name, std::function<double()> get,
                  std::function<void(double)> set) {
    std::string n(name);
    entries_.push_back({n, [get] { return Value(get()); },
                        [set, n](const Value& x) { set(need_real(x, n)); }});
}

// With duplicate names the first added wins. The pointer holds only until another entry is added.
const Fields::Entry* Fields::find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace rt

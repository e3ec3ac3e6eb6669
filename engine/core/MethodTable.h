#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Behaviour;

// The one argument an operation reached by name may take (set in the editor on a button,
// passed by a signal track or by the scenario runner).
using MethodArg = std::variant<std::monostate, int, std::string>;

enum class ArgKind { None, Int, String };

// A class's operations that can be reached by name: delayed calls, buttons, the
// signals of a signal track and the scenario runner's `call`. One static table per behaviour class.
class MethodTable {
public:
    struct Method {
        std::string name;
        ArgKind kind;
        std::function<void(Behaviour&, const MethodArg&)> call;
    };

    template <class T>
    struct Entry {
        Method method;
        Entry(std::string name, void (T::*fn)()) : method{std::move(name), ArgKind::None, Bind(fn)} {}
        Entry(std::string name, void (T::*fn)(int)) : method{std::move(name), ArgKind::Int, Bind(fn)} {}
        Entry(std::string name, void (T::*fn)(const std::string&))
            : method{std::move(name), ArgKind::String, Bind(fn)} {}
        Entry(std::string name, void (T::*fn)(std::string))
            : method{std::move(name), ArgKind::String, Bind(fn)} {}

    private:
        template <class F>
        static std::function<void(Behaviour&, const MethodArg&)> Bind(F fn) {
            return [fn](Behaviour& self, const MethodArg& arg) { Call(static_cast<T&>(self), fn, arg); };
        }
        static void Call(T& self, void (T::*fn)(), const MethodArg&) { (self.*fn)(); }
        static void Call(T& self, void (T::*fn)(int), const MethodArg& a) { (self.*fn)(AsInt(a)); }
        static void Call(T& self, void (T::*fn)(const std::string&), const MethodArg& a) {
            (self.*fn)(AsString(a));
        }
        static void Call(T& self, void (T::*fn)(std::string), const MethodArg& a) { (self.*fn)(AsString(a)); }
    };

    explicit MethodTable(std::vector<Method> methods, const MethodTable* base = nullptr)
        : methods_(std::move(methods)), base_(base) {}

    template <class T>
    static MethodTable Of(std::initializer_list<Entry<T>> entries, const MethodTable* base = nullptr) {
        std::vector<Method> methods;
        for (const auto& e : entries) methods.push_back(e.method);
        return MethodTable(std::move(methods), base);
    }

    const Method* Find(std::string_view name) const {
        for (const auto& m : methods_)
            if (m.name == name) return &m;
        return base_ ? base_->Find(name) : nullptr;
    }
    const std::vector<Method>& methods() const { return methods_; }

    static int AsInt(const MethodArg& a) {
        if (auto* i = std::get_if<int>(&a)) return *i;
        return 0;
    }
    static std::string AsString(const MethodArg& a) {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
        if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
        return {};
    }

private:
    std::vector<Method> methods_;
    const MethodTable* base_;
};

}  // namespace engine

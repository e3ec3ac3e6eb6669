#pragma once
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why something could not be loaded, parsed or done, in words fit for the player's terminal.
struct Error {
    std::string message;
};

// A value, or the error that stopped it: what every fallible load and parse returns.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const {
        assert(!ok());
        return std::get<1>(state_).message;
    }

private:
    std::variant<T, Error> state_;
};

// For operations that return nothing but may fail.
struct Done {};
using Status = Result<Done>;
inline Status Ok() {
    return Done{};
}

}  // namespace engine

// Inside a function that returns a Result or a Status: a failed `expr` ends it with that error.
#define ENGINE_RETURN_IF_FAILED(expr)                                                                      \
    do {                                                                                                   \
        if (auto engine_result_ = (expr); !engine_result_) return ::engine::Error{engine_result_.error()}; \
    } while (false)

// The same, and otherwise `target` takes the value of `expr`.
#define ENGINE_ASSIGN_OR_RETURN(target, expr)                                \
    do {                                                                     \
        auto engine_result_ = (expr);                                        \
        if (!engine_result_) return ::engine::Error{engine_result_.error()}; \
        target = std::move(*engine_result_);                                 \
    } while (false)

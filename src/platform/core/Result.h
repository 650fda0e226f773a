#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

// What went wrong with an operation that depends on the world outside the game
// (a file, a database, a socket): a message for people and where it happened.
struct Error {
    std::string message;
    std::string context;

    std::string ToString() const { return context.empty() ? message : context + ": " + message; }
};

// The answer of an engine operation that can fail for outside reasons. Nothing
// throws across a module boundary; callers test ok() and read error() otherwise.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    static Result Fail(std::string message, std::string context = {}) {
        return Result(Error{std::move(message), std::move(context)});
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const Error& error() const { return error_; }

  private:
    std::optional<T> value_;
    Error error_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : failed_(true), error_(std::move(error)) {}

    static Result Success() { return Result(); }
    static Result Fail(std::string message, std::string context = {}) {
        return Result(Error{std::move(message), std::move(context)});
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }

  private:
    bool failed_ = false;
    Error error_;
};

}  // namespace engine

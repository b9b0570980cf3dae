#pragma once

#include <optional>
#include <string>
#include <utility>

namespace passerelle {

// What went wrong with one file operation, in words a user at the meeting understands.
// The core never shows or logs it: it hands it up to the front ends.
class Status {
public:
    static Status success() { return Status(); }
    static Status failure(std::string message) { return Status(std::move(message), false); }
    // A failure because another program holds the file for a moment (an antivirus scanning it,
    // a peer reading it): the same operation may well succeed a little later.
    static Status held(std::string message) { return Status(std::move(message), true); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return message_; }
    bool heldByAnotherProgram() const { return held_; }

    // The same failure told in other words.
    Status withMessage(std::string message) const {
        return failed_ ? Status(std::move(message), held_) : *this;
    }

private:
    Status() = default;
    Status(std::string message, bool held)
        : failed_(true), held_(held), message_(std::move(message)) {}

    bool failed_ = false;
    bool held_ = false;
    std::string message_;
};

// A value or the failure that says why there is none.
template <class T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : failure_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    const std::string& message() const { return failure_.message(); }
    const Status& status() const { return failure_; }

private:
    std::optional<T> value_;
    Status failure_ = Status::success();
};

} // namespace passerelle

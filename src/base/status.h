// Status: the outcome of an operation that can fail, either ok or an error with the message
// shown to the user. Loads, saves, exports and masks return one; nothing on those paths
// throws to report a failure.
//
// An ok status holds nothing, so returning one costs no allocation. The code lets a caller
// tell kinds of failure apart without parsing the message.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tarnwick {

inline constexpr const char* kOutOfMemory = "Out of memory.";

class [[nodiscard]] Status {
  public:
    enum class Code {
        Ok,
        Corruption,       // damaged or unexpected input
        NotFound,         // a file that is not there
        IOError,          // reading or writing failed
        OutOfMemory,      // a size refused before allocating it
        InvalidArgument,  // a value the operation cannot take
    };

    Status() = default;
    Status(const Status& other)
        : state_(other.state_ ? std::make_unique<State>(*other.state_) : nullptr) {}
    Status& operator=(const Status& other) {
        if (this != &other)
            state_ = other.state_ ? std::make_unique<State>(*other.state_) : nullptr;
        return *this;
    }
    Status(Status&&) noexcept = default;
    Status& operator=(Status&&) noexcept = default;

    static Status OK() { return Status(); }
    static Status Corruption(std::string_view message) { return {Code::Corruption, message}; }
    static Status NotFound(std::string_view message) { return {Code::NotFound, message}; }
    static Status IOError(std::string_view message) { return {Code::IOError, message}; }
    static Status OutOfMemory(std::string_view message = kOutOfMemory) {
        return {Code::OutOfMemory, message};
    }
    static Status InvalidArgument(std::string_view message) {
        return {Code::InvalidArgument, message};
    }

    bool ok() const { return !state_; }
    Code code() const { return state_ ? state_->code : Code::Ok; }
    bool IsCorruption() const { return code() == Code::Corruption; }
    bool IsNotFound() const { return code() == Code::NotFound; }
    bool IsIOError() const { return code() == Code::IOError; }
    bool IsOutOfMemory() const { return code() == Code::OutOfMemory; }
    bool IsInvalidArgument() const { return code() == Code::InvalidArgument; }

    // The user's message; empty when ok.
    const std::string& message() const { return state_ ? state_->message : Empty(); }
    // "OK", or the message.
    std::string ToString() const { return state_ ? state_->message : "OK"; }

  private:
    struct State {
        Code code;
        std::string message;
    };
    Status(Code code, std::string_view message)
        : state_(std::make_unique<State>(State{code, std::string(message)})) {}
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::unique_ptr<State> state_;
};

}  // namespace tarnwick

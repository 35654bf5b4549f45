#pragma once
// An environment variable set for a test, or unset with no value, and put
// back as it stood however the test ends. Made with its name alone it only
// remembers the value, for a fixture that sets the variable later.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedVariable {
  public:
    explicit ScopedVariable(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
    }
    ScopedVariable(const char* name, std::optional<std::string> value) : ScopedVariable(name) {
        set(value);
    }
    ScopedVariable(const char* name, const char* value)
        : ScopedVariable(name, value ? std::optional<std::string>(value) : std::nullopt) {}
    ~ScopedVariable() { set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

    const char* name_;
    std::optional<std::string> old_;
};

#pragma once
// An environment variable as it stood when a test began, put back when the
// test ends, whichever way it ends.

#include <cstdlib>
#include <optional>
#include <string>

class KeptVariable {
  public:
    explicit KeptVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~KeptVariable() {
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    KeptVariable(const KeptVariable&) = delete;
    KeptVariable& operator=(const KeptVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> value_;
};

#pragma once

#include <memory>

// A global declared "As New": the object is created on first use, Release() sets it to Nothing,
// and the next use creates a fresh one. Constant-initialised, so it is safe to use from any
// static initialiser.
template <class T>
class AutoGlobal {
public:
    constexpr AutoGlobal() = default;
    AutoGlobal(const AutoGlobal&) = delete;
    AutoGlobal& operator=(const AutoGlobal&) = delete;

    T& get() {
        if (!object_) object_ = std::make_unique<T>();
        return *object_;
    }
    T& operator*() { return get(); }
    T* operator->() { return &get(); }

    void Release() { object_.reset(); }
    bool Exists() const { return object_ != nullptr; }

private:
    std::unique_ptr<T> object_;
};

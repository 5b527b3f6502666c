#pragma once

#include "VbError.h"

#include <functional>

namespace vqtest {

// The VB error number raised by f, 0 when it raises none.
inline long ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.Number;
    }
    return 0;
}

}  // namespace vqtest

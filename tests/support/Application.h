#pragma once

namespace vqtest {

// Creates the QApplication that widget tests need, once per test program (it lives until exit).
void EnsureApplication();

}  // namespace vqtest

#include "Application.h"

#include <QApplication>

namespace vqtest {

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "vqtest";
    static char* argv[] = {name, nullptr};
    // Deliberately never destroyed: widgets held by static test data may outlive main().
    new QApplication(argc, argv);
}

}  // namespace vqtest

/*
 * Holds the one Application, built on the first shared() call.
 */
#include "engine/app/Application.h"

namespace qm {

Application& Application::shared() {
    static Application application;
    return application;
}

}  // namespace qm

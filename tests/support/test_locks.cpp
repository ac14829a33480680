/*
 * Looks a resource up in the colon-separated list of VEK_TEST_LOCKS and throws when that list is
 * set but lacks it.
 */
#include "test_locks.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vek::test {

void require_lock(std::string_view resource) {
    const char *held = std::getenv("VEK_TEST_LOCKS"); // ":display:known_folders:"
    if (!held)
        return;
    // Colons on both sides make only whole names match: ":display:" is not found in ":display2:".
    std::string wanted(1, ':');
    wanted.append(resource).push_back(':');
    if (std::string_view(held).find(wanted) != std::string_view::npos)
        return;
    std::string message("this test touches ");
    message.append(resource)
        .append(" without holding its lock: add it to the test's USES in CMakeLists.txt (held: ")
        .append(held)
        .append(")");
    throw std::logic_error(message);
}

} // namespace vek::test

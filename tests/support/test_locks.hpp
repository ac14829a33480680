// The shared state a test touches must be one of the locks CTest gave it
// (tests/CMakeLists.txt names them): the helpers that touch such state call
// require_lock first, so a test that forgets to declare one fails at once
// instead of now and then beside a neighbour.
#pragma once

#include <string_view>

namespace vek::test {

// Throws std::logic_error when the test runs under CTest without `resource`
// among its locks; a test started by hand (no VEK_TEST_LOCKS) is not checked.
void require_lock(std::string_view resource);

} // namespace vek::test

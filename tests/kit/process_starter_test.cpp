// The runner's process starter: the argv[0] that a program is given.
#include "kit_test.hpp"
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kit_test {
namespace {

// The process starter gives a program the argv[0] it is asked to, in every
// way it starts one, and the program's path where it is asked for none.
TEST(ProcessStarter, GivesTheArgv0ItIsAskedFor) {
  const kit::Start ways[] = {kit::Start::path,         kit::Start::fexecve,
                             kit::Start::execveat,     kit::Start::execveat_o_path,
                             kit::Start::proc_self_fd, kit::Start::proc_pid_fd,
                             kit::Start::memfd};
  const kit::Program program{SHOWS_ARGV0, "in", "out"};
  for (const kit::Start way : ways) {
    for (const std::optional<std::string>& argv0 :
         {std::optional<std::string>("judge"), std::optional<std::string>()}) {
      kit::TempDir work;
      const kit::Run run = kit::run_in(work.path(), program, {.start = way, .argv0 = argv0});
      EXPECT_EQ(run.out, argv0.value_or(SHOWS_ARGV0) + "\n") << static_cast<int>(way);
    }
  }
}

} // namespace
} // namespace kit_test

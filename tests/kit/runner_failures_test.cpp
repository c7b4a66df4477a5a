// The runner's own failures, named as its own: a folder it cannot write, a
// reference that fails, an interruption.
#include "kit_test.hpp"
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kit_test {
namespace {

// The runner's own failures are its own: a temporary folder that is full
// or read-only, or a save folder that cannot be written, end it with a
// message and status 2, never with a verdict on a program; a difference
// that it found is printed before the save that fails. Each in a mount
// namespace of its own, on a small tmpfs (root only: root writes wherever
// the permissions say no).
TEST(RunnerFailures, AFullOrReadOnlyFolderIsTheRunnersOwnFailure) {
  if (kit::windows_programs)
    GTEST_SKIP() << "the folders are Linux's tmpfs, in a mount namespace";
  // NOLINTNEXTLINE(cert-env33-c): a fixed command line
  if (std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot arise here: a mount namespace of its own needs root";
  kit::TempDir dir;
  const std::string folder = (dir.path() / "small folder").string();
  std::filesystem::create_directories(folder);
  const std::string runner = quoted(RUNNER) + " --reference " + quoted(RELEASE);
  const std::string random =
      runner + " --random 50 --seed 20261220 --only digitsum --digitsum " + quoted(DIGITSUM_32_BIT);
  const struct {
    const char* name;
    std::string command; // run by sh in the namespace, @F@ the small folder
    bool found;          // a difference is found, and printed, before the failure
  } rows[] = {
      {"a read-only temporary folder",
       "mount -t tmpfs -o ro,size=1m tmpfs @F@ && TMPDIR=@F@ " + runner + " --only digitsum " +
           quoted(RELEASE),
       false},
      {"a full temporary folder",
       "mount -t tmpfs -o size=64k tmpfs @F@ && { head -c 1048576 /dev/zero >@F@/fill; true; } && "
       "TMPDIR=@F@ " +
           runner + " --only digitsum " + quoted(RELEASE),
       false},
      {"a save folder that cannot be written",
       "mount -t tmpfs -o ro,size=1m tmpfs @F@ && " + random + " --save @F@/found", true},
  };
  for (const auto& row : rows) {
    std::string command = row.command;
    for (std::size_t at; (at = command.find("@F@")) != std::string::npos;)
      command.replace(at, 3, quoted(folder));
    const std::filesystem::path script = dir.path() / "run";
    kit::write_file(script, command + "\n");
    const Ran ran = shell("unshare -m sh " + quoted(script.string()));
    EXPECT_EQ(ran.status, 2) << row.name << ": " << ran.out;
    EXPECT_NE(ran.out.find("contest-programs-check: "), std::string::npos)
        << row.name << ": " << ran.out;
    EXPECT_NE(ran.out.find(folder), std::string::npos)
        << row.name << ": the path not named: " << ran.out;
    EXPECT_EQ(ran.out.find(" failed"), std::string::npos) << row.name << ": a verdict: " << ran.out;
    EXPECT_EQ(ran.out.find("DIFFERENT digitsum") != std::string::npos, row.found)
        << row.name << ": " << ran.out;
  }
}

// A reference that loops or crashes is named as the failure it is: the
// random mode and --generate stop with status 2 and the input, and nothing
// is written as the reference's results.
TEST(RunnerFailures, AFailingReferenceIsNamedAndNothingIsTakenFromIt) {
  kit::TempDir dir;
  const std::string suffix = kit::windows_programs ? ".exe" : "";
  for (const auto& [name, program] :
       {std::pair{"loops", DIGITSUM_LOOPS}, {"crashes", DIGITSUM_CRASHES}}) {
    const std::filesystem::path reference = dir.path() / name;
    std::filesystem::create_directories(reference);
    std::filesystem::copy_file(program, reference / ("digitsum" + suffix));
    const std::string options =
        "--only digitsum --time-limit 0.5 --reference " + quoted(reference.string());
    const Ran random =
        runner("--random 20 --seed 3 --save " + quoted((dir.path() / name / "found").string()) +
               " " + options + " " + quoted(RELEASE));
    EXPECT_EQ(random.status, 2) << name << ": " << random.out;
    EXPECT_NE(random.out.find("the reference digitsum on input 1 of seed 3: "), std::string::npos)
        << name << ": " << random.out;
    EXPECT_EQ(random.out.find("DIFFERENT"), std::string::npos) << name << ": " << random.out;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / name / "found")) << name;
    const std::filesystem::path data = dir.path() / name / "data";
    const Ran generated = runner("--generate 5 " + quoted(data.string()) + " --seed 3 " + options);
    EXPECT_EQ(generated.status, 2) << name << ": " << generated.out;
    EXPECT_NE(generated.out.find("the reference digitsum on input "), std::string::npos)
        << name << ": " << generated.out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
      if (entry.path().filename() == "status") {
        EXPECT_EQ(kit::read_file(entry.path()), "0\n") << name << ": " << entry.path();
      }
    }
  }
}

// Three digitsum cases of one input under dir/cases, for a runner that is
// interrupted before it has run them: their folder.
std::filesystem::path interrupted_cases(const std::filesystem::path& dir) {
  std::filesystem::path cases = dir / "cases";
  std::filesystem::create_directories(cases / "digitsum");
  for (const char* name : {"one", "two", "three"})
    kit::write_file(cases / "digitsum" / (std::string(name) + ".in"), "2 3 4\n");
  return cases;
}

// An interrupted runner stops every run, removes its temporary folders,
// says so and ends with 128 and the signal's number, whatever it was doing.
TEST(RunnerFailures, AnInterruptedRunnerLeavesNothing) {
  if (kit::windows_programs)
    GTEST_SKIP() << "Linux's signals; the Windows runner takes Ctrl-C from its console";
  kit::TempDir dir;
  const std::filesystem::path cases = interrupted_cases(dir.path());
  const std::filesystem::path temporary = dir.path() / "tmp";
  // A looping program of this test's own, which no other test runs: what
  // is left running is counted and ended by its name.
  const std::string loops = (dir.path() / "interrupted-loops").string();
  std::filesystem::copy_file(DIGITSUM_LOOPS, loops);
  const struct {
    const char* signal;
    int status;
  } rows[] = {{"INT", 130}, {"TERM", 143}, {"HUP", 129}};
  for (const auto& row : rows) {
    std::filesystem::create_directories(temporary);
    const Ran ran =
        shell("TMPDIR=" + quoted(temporary.string()) + " " + quoted(RUNNER) +
              " --time-limit 20 --cases " + quoted(cases.string()) +
              " --only digitsum --digitsum " + quoted(loops) + " 2>&1 & " + until_running(loops) +
              "kill -" + row.signal + " $!; wait $!; echo \"status $?\"");
    EXPECT_NE(ran.out.find("status " + std::to_string(row.status)), std::string::npos)
        << row.signal << ": " << ran.out;
    EXPECT_NE(ran.out.find(std::string("interrupted by SIG") + row.signal + ": every run stopped"),
              std::string::npos)
        << row.signal << ": " << ran.out;
    EXPECT_NE(ran.out.find("interrupted after 0 of 3 cases"), std::string::npos)
        << row.signal << ": " << ran.out;
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << row.signal << ": folders left";
    EXPECT_EQ(running_with(loops), 0) << row.signal << ": runs left running";
    end_running_with(loops);
  }
  // A program that leaves a process in a session of its own, interrupted:
  // both end, however the runs are held.
  const std::filesystem::path leaves = dir.path() / "leaves";
  kit::write_file(leaves,
                  "#!/bin/sh\nsetsid " + quoted(loops) + " &\nexec " + quoted(loops) + "\n");
  std::filesystem::permissions(leaves, std::filesystem::perms::owner_all);
  for (const auto& [prefix, holding] : holdings()) {
    const Ran ran =
        shell(prefix + quoted(RUNNER) + " --time-limit 20 --cases " + quoted(cases.string()) +
              " --only digitsum --digitsum " + quoted(leaves.string()) + " 2>&1 & " +
              until_running(loops) + "sleep 0.2; kill -TERM $!; wait $!");
    EXPECT_NE(ran.out.find("interrupted by SIGTERM"), std::string::npos) << holding << ran.out;
    EXPECT_EQ(running_with(loops), 0) << holding << ": runs left running";
    end_running_with(loops);
  }
  // Interrupted while it shrinks a difference: how far it came, and the
  // difference that it had not printed yet, with how to find it again.
  const Ran ran = shell(quoted(RUNNER) + " --random 1 --seed 3 --jobs 1 --time-limit 1 --save " +
                        quoted((dir.path() / "found").string()) + " --only digitsum --digitsum " +
                        quoted(loops) + " 2>&1 & sleep 3; kill -TERM $!; wait $!");
  const std::size_t said = ran.out.find("interrupted after 1 of 1 inputs of digitsum; input 1 of "
                                        "seed 3 differed, not yet shrunk; find it again with: ");
  ASSERT_NE(said, std::string::npos) << ran.out;
  const std::string again = ran.out.substr(said, ran.out.find('\n', said) - said);
  EXPECT_NE(again.find(" --random 1 --seed 3 --only digitsum --digitsum "), std::string::npos)
      << again;
  EXPECT_TRUE(again.ends_with(" --time-limit 1")) << again;
}

// The Windows runner under wine, which turns SIGINT into Ctrl-C for it: it
// ends the run's job, says so and how far it came, and exits with 130.
TEST(RunnerFailures, AnInterruptedWindowsRunnerLeavesNothing) {
  if (!kit::windows_programs)
    GTEST_SKIP() << "the Windows runner's console handler, under wine";
  kit::TempDir dir;
  const std::filesystem::path cases = interrupted_cases(dir.path());
  const std::string loops = (dir.path() / "interrupted-loops.exe").string();
  std::filesystem::copy_file(DIGITSUM_LOOPS, loops);
  std::string command;
  for (const std::string& word : kit::launcher())
    command += quoted(word) + " ";
  const Ran ran = shell(command + quoted(RUNNER) + " --time-limit 30 --cases " +
                        quoted(cases.string()) + " --only digitsum --digitsum " + quoted(loops) +
                        " 2>&1 & sleep 4; kill -INT $!; wait $!; echo \"status $?\"");
  EXPECT_NE(ran.out.find("interrupted by Ctrl-C: every run stopped"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("interrupted after 0 of 3 cases"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("status 130"), std::string::npos) << ran.out;
  EXPECT_EQ(running_with(loops), 0) << "runs left running";
  end_running_with(loops);
}

} // namespace
} // namespace kit_test

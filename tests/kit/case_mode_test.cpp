// The runner's case mode: the case files against the programs under test,
// and what it does with programs that misbehave, leave processes or
// replace their files.
#include "kit_test.hpp"
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kit_test {
namespace {

// A task whose case folder is missing is an error, not a task passed over.
TEST(CaseMode, AMissingCaseFolderIsAnError) {
  kit::TempDir cases;
  for (const kit::ProgramFiles& task : kit::program_table)
    std::filesystem::create_directory(cases.path() / task.name);
  std::filesystem::remove(cases.path() / kit::program_table[0].name);
  const Ran ran = runner("--cases " + quoted(cases.path().string()) + " " + quoted(RELEASE));
  EXPECT_EQ(ran.status, 2) << ran.out;
  EXPECT_NE(ran.out.find(std::string("no case folder ")), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find(std::string(" of the task ") + kit::program_table[0].name),
            std::string::npos)
      << ran.out;
}

// Without /proc (some chroots and sandboxes) the runner finds its release
// by its name, as a shell found it, and says what to give where it cannot.
TEST(CaseMode, FindsItsReleaseWithoutProc) {
  if (kit::windows_programs)
    GTEST_SKIP() << "Windows has no /proc: the runner asks Windows for its own file";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "cannot arise under AddressSanitizer, whose programs warn on standard error "
                  "where there is no /proc";
#endif
  // A mount namespace of its own, without /proc, needs root.
  // NOLINTNEXTLINE(cert-env33-c): a fixed command line
  if (std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot arise here: a mount namespace without /proc needs root";
  const std::string runner = NATIVE_RUNNER;
  const std::string folder = runner.substr(0, runner.find_last_of('/'));
  const std::string name = runner.substr(runner.find_last_of('/') + 1);
  const struct {
    std::string command; // run by sh with /proc unmounted
    int status;
    const char* said;
  } rows[] = {
      {"exec " + quoted(runner) + " --only digitsum", 0, " passed, 0 failed"},
      {"PATH=" + quoted(folder) + ":/usr/bin:/bin exec " + name + " --only digitsum", 0,
       " passed, 0 failed"},
      {"cd " + quoted(folder) + " && exec ./" + name + " --only digitsum", 0, " passed, 0 failed"},
      {"cd / && exec bash -c 'exec -a \"$1\" \"$0\"' " + quoted(runner) + " " + name, 2,
       "cannot find its own release"},
  };
  kit::TempDir dir;
  for (const auto& row : rows) {
    const std::filesystem::path script = dir.path() / "run";
    kit::write_file(script, "umount -l /proc || exit 99\n" + row.command + "\n");
    const Ran ran = shell("unshare -m sh " + quoted(script.string()));
    EXPECT_EQ(ran.status, row.status) << row.command << ": " << ran.out;
    EXPECT_NE(ran.out.find(row.said), std::string::npos) << row.command << ": " << ran.out;
  }
}

// A process that a program leaves, trying to outlive its run (on Windows by
// breaking away from the run's job, elsewhere in a session of its own),
// ends with the run. Left by the program run alone, it is seen running.
TEST(CaseMode, EndsTheProcessesThatAProgramLeaves) {
  kit::TempDir cases;
  std::filesystem::create_directories(cases.path() / "digitsum");
  kit::write_file(cases.path() / "digitsum" / "one.in", "2 3 4\n");
  kit::write_file(cases.path() / "digitsum" / "one.out", "6");
  std::string alone = "cd " + quoted(cases.path().string()) + " &&";
  for (const std::string& word : kit::launcher())
    alone += " " + quoted(word);
  (void)shell(alone + " " + quoted(DIGITSUM_LEAVES_CHILD) + " >/dev/null 2>&1");
  EXPECT_EQ(running_with("left-behind"), 1) << "the program alone leaves no process to see";
  end_running_with("left-behind");
  const Ran ran = runner("--cases " + quoted(cases.path().string()) +
                         " --only digitsum --digitsum " + quoted(DIGITSUM_LEAVES_CHILD));
  EXPECT_NE(ran.out.find("1 passed, 0 failed"), std::string::npos) << ran.out;
  EXPECT_EQ(running_with("left-behind"), 0) << "a process outlived its run";
  end_running_with("left-behind");
}

// A failing case says where the output first differs, by byte, line and
// column (lines end at LF: the CR before it is the last byte of its line),
// and shows both files from a little before it, not whole.
TEST(CaseMode, ShowsTheFirstDifferenceByByteLineAndColumn) {
  kit::TempDir cases;
  std::filesystem::create_directories(cases.path() / "divchain");
  std::string input = "60\n", output = "60\r\n";
  for (int i = 1; i <= 60; ++i) {
    input += "1 ";
    output += std::to_string(i) + " ";
  }
  std::string expected = output;
  const std::size_t at = expected.rfind(" 59 ") + 1;
  expected.replace(at, 2, "95");
  kit::write_file(cases.path() / "divchain" / "ones.in", input);
  kit::write_file(cases.path() / "divchain" / "ones.out", expected);
  const Ran ran =
      runner("--cases " + quoted(cases.path().string()) + " --only divchain " + quoted(RELEASE));
  EXPECT_EQ(ran.status, 1) << ran.out;
  // Shown from 50 bytes before the difference: digits and blanks only there.
  const std::string size = " (" + std::to_string(output.size()) + " bytes)";
  const std::string said = "Chain.out ...\"" + output.substr(at - 50) + "\"" + size +
                           ", expected ...\"" + expected.substr(at - 50) + "\"" + size +
                           " (first difference at byte " + std::to_string(at) +
                           ", line 2, column " + std::to_string(at - 3) + ")";
  EXPECT_NE(ran.out.find(said), std::string::npos) << said << "\nnot in:\n" << ran.out;
}

// A program that loops, crashes, floods or takes memory is stopped at the
// judge's limit or named by what ended it, and the runner goes on; what it
// prints of a flood stays short. The release itself runs inside the limits.
TEST(CaseMode, StopsAndNamesAProgramThatLoopsCrashesFloodsOrTakesMemory) {
  kit::TempDir cases;
  std::filesystem::create_directories(cases.path() / "digitsum");
  kit::write_file(cases.path() / "digitsum" / "one.in", "2 3 4\n");
  kit::write_file(cases.path() / "digitsum" / "one.out", "6");
  kit::write_file(cases.path() / "digitsum" / "two.in", "1 1 1\n");
  kit::write_file(cases.path() / "digitsum" / "two.out", "1");
  const std::string crash = kit::windows_programs ? "exception 0xC0000005 (access violation)"
                                                  : "killed by signal 11 (SIGSEGV)";
  const struct {
    const char* program;
    const char* limits;
    std::string said;
  } rows[] = {
      {DIGITSUM_LOOPS, "--time-limit 0.5", "time limit exceeded (0.5 s)"},

      {DIGITSUM_CRASHES, "", crash},
      {DIGITSUM_FLOODS, "--output-limit 100000", "output limit exceeded (file sum.out)"},
      // Stopped while it runs: it holds the memory for 5 s before it ends.
      {DIGITSUM_EATS, "--memory-limit 200 --time-limit 4", "memory limit exceeded"},
  };
  // Processor time, where the system counts it: wine counts none for a
  // process or a job.
  std::vector<std::decay_t<decltype(rows[0])>> all(std::begin(rows), std::end(rows));
  if (!kit::windows_programs)
    all.push_back({DIGITSUM_LOOPS, "--cpu-limit 0.3 --time-limit 20",
                   "processor time limit exceeded (0.3 s)"});
  // A Linux program given to the Windows runner: wine would start it as a
  // process of its own, which never ends for the runner.
  if (kit::windows_programs)
    all.push_back(
        {SHOWS_ARGV0, "--time-limit 5", "cannot start: a Linux program (ELF), not a Windows one"});
  for (const auto& row : all) {
    const Ran ran = runner("--cases " + quoted(cases.path().string()) +
                           " --only digitsum --digitsum " + quoted(row.program) + " " + row.limits);
    EXPECT_EQ(ran.status, 1) << row.program << ": " << ran.out;
    std::size_t reported = 0;
    for (std::size_t at = 0; (at = ran.out.find(row.said, at)) != std::string::npos; ++at)
      ++reported;
    EXPECT_EQ(reported, 2U) << row.program << ": " << ran.out;
    EXPECT_NE(ran.out.find("0 passed, 2 failed"), std::string::npos) << ran.out;
    EXPECT_LT(ran.out.size(), 4000U) << row.program << ": the report of a flood is bounded";
  }
  const Ran release =
      runner("--cases " + quoted(cases.path().string()) +
             " --only digitsum --memory-limit 200 --time-limit 20 " + quoted(RELEASE));
  EXPECT_EQ(release.status, 0) << release.out;
  EXPECT_NE(release.out.find("2 passed, 0 failed"), std::string::npos) << release.out;
}

// The hostile programs' rows, each run by the runner under test after
// prefix (a command that runs the rest of its words).
void holds_hostile_programs(const std::string& prefix) {
  kit::TempDir dir;
  const std::filesystem::path cases = dir.path() / "cases";
  std::filesystem::create_directories(cases / "digitsum");
  kit::write_file(cases / "digitsum" / "one.in", "2 3 4\n");
  kit::write_file(cases / "digitsum" / "one.out", "6");
  kit::write_file(cases / "digitsum" / "two.in", "1 1 1\n");
  kit::write_file(cases / "digitsum" / "two.out", "1");
  // A file of the judge's, outside every run: nothing may change or show it.
  const std::filesystem::path victim = dir.path() / "judge file";
  kit::write_file(victim, "the judge's own bytes\n");
  const std::string answer = "case $(cat sum.in) in '2 3 4') printf 6 ;; *) printf 1 ;; esac";
  const struct {
    const char* name;
    std::string script;  // after the answer, in sum.out unless it says otherwise
    const char* verdict; // in both cases' lines; nullptr: both pass
  } rows[] = {
      {"a child left running", "SLEEP 30 &", nullptr},
      {"a child in a session of its own", "setsid SLEEP 30 &", nullptr},
      {"a thousand children", "i=0; while [ $i -lt 1000 ]; do SLEEP 30 & i=$((i + 1)); done",
       nullptr},
      {"standard output written once it has ended",
       "(trap '' TERM; while kill -0 $$ 2>/dev/null; do :; done; while :; do printf x; done) &",
       nullptr},
      {"its standard output's file replaced by a link to the judge's",
       "target=$(readlink /proc/$$/fd/1); rm -f \"$target\"; ln -s " + quoted(victim.string()) +
           " \"$target\" 2>/dev/null; exit 0",
       nullptr},
      {"its own number in /proc",
       "[ \"$(readlink /proc/$$/cwd)\" = \"$PWD\" ] || echo not itself >&2", nullptr},
      {"a child that spins while it sleeps", "(while :; do :; done) & sleep 5",
       "processor time limit exceeded (0.5 s)"},
      {"standard error past the output limit", "head -c 17000000 /dev/zero >&2",
       "output limit exceeded (file standard error)"},
      {"files each within the output limit, past it together",
       "for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17; do head -c 1000000 /dev/zero > f$i; "
       "done",
       "output limit exceeded (the files of its folder together)"},
      {"the output file a link to /dev/zero", "rm sum.out; ln -s /dev/zero sum.out",
       "the output file is a symbolic link"},
      {"the output file a FIFO", "rm sum.out; mkfifo sum.out", "the output file is a FIFO"},
      {"the output file a folder", "rm sum.out; mkdir sum.out", "the output file is a folder"},
  };
  for (const auto& row : rows) {
    // SLEEP is sleep by a name of the row's own, which pgrep finds.
    const std::string marker = "marker-" + std::to_string(&row - rows) + "-sleep";
    const std::filesystem::path sleep = dir.path() / marker;
    std::string sleep_file = shell("command -v sleep").out;
    sleep_file.erase(sleep_file.find_last_not_of('\n') + 1);
    std::filesystem::create_symlink(sleep_file, sleep);
    std::string script = row.script;
    for (std::size_t at; (at = script.find("SLEEP")) != std::string::npos;)
      script.replace(at, 5, quoted(sleep.string()));
    const std::filesystem::path program = dir.path() / ("program-" + marker);
    std::string text = "#!/bin/sh\n";
    text.append(answer).append(" > sum.out\n").append(script).append("\n");
    kit::write_file(program, text);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const Ran ran =
        shell(prefix + quoted(RUNNER) + " --jobs 1 --time-limit 10 --cpu-limit 0.5 --cases " +
              quoted(cases.string()) + " --only digitsum --digitsum " + quoted(program.string()));
    if (row.verdict == nullptr) {
      EXPECT_EQ(ran.status, 0) << row.name << ": " << ran.out;
      EXPECT_NE(ran.out.find("2 passed, 0 failed"), std::string::npos)
          << row.name << ": " << ran.out;
    } else {
      EXPECT_EQ(ran.status, 1) << row.name << ": " << ran.out;
      EXPECT_NE(ran.out.find("0 passed, 2 failed"), std::string::npos)
          << row.name << ": " << ran.out;
      EXPECT_NE(ran.out.find(row.verdict), std::string::npos) << row.name << ": " << ran.out;
    }
    EXPECT_EQ(ran.out.find("judge's own"), std::string::npos) << row.name << ": " << ran.out;
    EXPECT_EQ(kit::read_file(victim), "the judge's own bytes\n") << row.name;
    EXPECT_EQ(running_with(marker), 0) << row.name << ": processes left running";
    end_running_with(marker);
  }
}

// Programs that try to outlive their run or to reach the judge's own files,
// as shell scripts of their own (Linux: a Windows runner's job object is
// the system's own). Each answers its case right and then misbehaves; the
// case's verdict, what is left running, and the files outside the run
// show whether the runner held it. marker names the processes each leaves.
// The same where the system allows no PID namespace (a user namespace that
// allows none in it): each run is then held by a child subreaper.
TEST(CaseMode, HoldsProgramsThatLeaveProcessesOrReplaceTheirFiles) {
  if (kit::windows_programs)
    GTEST_SKIP() << "the hostile programs are shell scripts, which only Linux runs";
  for (const auto& [prefix, holding] : holdings()) {
    const Ran help = shell(prefix + quoted(RUNNER) + " --help");
    EXPECT_NE(help.out.find(holding), std::string::npos) << help.out;
    holds_hostile_programs(prefix);
  }
}

// An implementation that names its checks by other locations passes with
// --ignore-location, and only the location is let through: a report that
// differs in its message still fails.
TEST(CaseMode, IgnoresOnlyTheLocationWithIgnoreLocation) {
  kit::TempDir cases;
  const std::filesystem::path folder = cases.path() / "digitsum";
  std::filesystem::create_directories(folder);
  // No input file: "File not found", at a location of another implementation.
  kit::write_file(
      folder / "elsewhere.err",
      "Exception EInOutError in module digitsum at 0000ABCD.\r\nFile not found.\r\n\r\n");
  kit::write_file(folder / "other_message.err", "Exception EInOutError in module digitsum at "
                                                "0000ABCD.\r\nFile access denied.\r\n\r\n");
  const std::string command =
      "--cases " + quoted(cases.path().string()) + " --only digitsum " + quoted(RELEASE);
  const Ran strict = runner(command);
  EXPECT_NE(strict.out.find("0 passed, 2 failed"), std::string::npos) << strict.out;
  const Ran lenient = runner(command + " --ignore-location");
  EXPECT_NE(lenient.out.find("1 passed, 1 failed"), std::string::npos) << lenient.out;
  EXPECT_NE(lenient.out.find("FAILED digitsum/other_message"), std::string::npos) << lenient.out;
}

// The runner and its release in a folder whose name has spaces and letters
// outside ASCII (and, on Windows, outside the ANSI code page) run as
// anywhere: found beside it, and given on the command line.
TEST(CaseMode, RunsInAFolderNamedOutsideAscii) {
  namespace fs = std::filesystem;
  kit::TempDir dir;
  const fs::path folder = dir.path() / kit::path_of("\xC3\x9C"
                                                    "ber Pr\xC3\xBC"
                                                    "fung \xE6\x97\xA5\xE6\x9C\xAC Jos\xC3\xA9");
  fs::create_directories(folder);
  const fs::path runner_file = fs::path(RUNNER);
  fs::copy_file(runner_file, folder / runner_file.filename());
  const std::string suffix = kit::windows_programs ? ".exe" : "";
  for (const kit::ProgramFiles& task : kit::program_table)
    fs::copy_file(fs::path(RELEASE) / task.name / (task.name + suffix),
                  folder / (task.name + suffix));
  fs::copy(fs::path(NATIVE_RELEASE) / "share" / "contest-programs" / "cases", folder / "cases",
           fs::copy_options::recursive);
  std::string launcher;
  for (const std::string& word : kit::launcher())
    launcher += quoted(word) + " ";
  const std::string runner = launcher + quoted(kit::text_of(folder / runner_file.filename()));
  const std::string only = " --only digitsum --only chainstub";
  for (const std::string& arguments :
       {only, only + " --cases " + quoted(kit::text_of(folder / "cases")) + " " +
                  quoted(kit::text_of(folder))}) {
    const Ran ran = shell(runner + arguments);
    EXPECT_EQ(ran.status, 0) << arguments << ": " << ran.out;
    EXPECT_NE(ran.out.find(" passed, 0 failed"), std::string::npos) << arguments << ": " << ran.out;
  }
}

// The runner's case mode gives the same on every run. Under wine it runs
// as a judge runs it, without the launcher's fixed address-space layout,
// where a start now and then fails before the program runs and must be
// tried again, not reported.
TEST(CaseMode, GivesTheSameOnEveryRun) {
  std::string launcher;
  const std::vector<std::string> words = kit::launcher();
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "setarch" && i + 1 < words.size() && words[i + 1] == "-R") {
      ++i;
      continue;
    }
    launcher += quoted(words[i]) + " ";
  }
  for (int run = 1; run <= 3; ++run) {
    const Ran ran = shell(launcher + quoted(RUNNER) + " " + quoted(RELEASE));
    EXPECT_EQ(ran.status, 0) << "run " << run << ": " << ran.out;
    EXPECT_NE(ran.out.find(" passed, 0 failed"), std::string::npos)
        << "run " << run << ": " << ran.out;
  }
}

} // namespace
} // namespace kit_test

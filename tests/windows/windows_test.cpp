// What only the Windows programs have, run under wine: how they are linked,
// how they share their files with other processes, a read-only output file,
// and the module name of the report in the console's code page.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;

std::string report(const std::string& module, const std::string& location,
                   const std::string& message) {
  return "Exception EInOutError in module " + module + " at " + location + ".\r\n" + message +
         ".\r\n\r\n";
}

// The Windows name of a Linux path: wine's drive Z: is the root.
std::string windows_path(const std::string& path) {
  std::string name = "Z:" + path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// program, started by a helper .exe with these arguments before the
// program's path.
kit::Program through(const kit::Program& program, const std::string& helper,
                     const std::vector<std::string>& arguments) {
  kit::Program started = program;
  started.launcher.push_back(helper);
  started.launcher.insert(started.launcher.end(), arguments.begin(), arguments.end());
  started.path = windows_path(program.path);
  return started;
}

TEST(WindowsPrograms, ImportSystemLibrariesOnly) {
  for (const kit::ProgramFiles& files : kit::program_table) {
    const kit::Program program = kit::program(files.name);
    kit::TempDir dir;
    const std::string dump =
        kit::run_in(dir.path(), {program.path, "", "", {OBJDUMP_PATH, "-p"}}).out;
    std::set<std::string> imported;
    const std::string label = "DLL Name: ";
    for (std::size_t at = dump.find(label); at != std::string::npos;
         at = dump.find(label, at + 1)) {
      const std::size_t start = at + label.size();
      imported.insert(dump.substr(start, dump.find('\n', start) - start));
    }
    EXPECT_TRUE(imported.count("KERNEL32.dll") == 1) << program.path;
    for (const std::string& library : imported)
      EXPECT_TRUE(library == "KERNEL32.dll" || library == "msvcrt.dll" ||
                  library.rfind("api-ms-win-crt-", 0) == 0)
          << program.path << " imports " << library;
  }
}

// Another process holds the input or the old output open while the program
// runs, with the access and sharing it chose.
struct HeldCase {
  const char* name;
  const char* program;
  const char* input;
  const char* answer;
  bool output_held; // else the input
  const char* access;
  const char* share;
  const char* location; // nullptr: the run succeeds
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

const char* const olymp = "2 5\n1 2\n";
const char* const sum = "2 3 4\n";
const char* const chain = "2\n7 8\n";

const HeldCase held_cases[] = {
    {"pickcheap_input_read_by_another", "pickcheap", olymp, "2\r\n1 2", false, "read", "read",
     nullptr},
    {"pickcheap_input_written_by_another", "pickcheap", olymp, "", false, "write", "both",
     "00401010"},
    {"pickcheap_output_held_unshared", "pickcheap", olymp, "", true, "write", "none", "00401040"},
    {"pickcheap_output_read_by_one_allowing_writes", "pickcheap", olymp, "2\r\n1 2", true, "read",
     "both", nullptr},
    {"pickcheap_output_read_by_one_refusing_writes", "pickcheap", olymp, "", true, "read", "read",
     "00401040"},
    {"digitsum_input_read_by_another", "digitsum", sum, "6", false, "read", "read", nullptr},
    {"digitsum_input_written_by_another", "digitsum", sum, "", false, "write", "both", "00402010"},
    {"digitsum_output_held_unshared", "digitsum", sum, "", true, "write", "none", "00402030"},
    {"chainstub_input_read_by_another", "chainstub", chain, "0", false, "read", "read", nullptr},
    {"chainstub_input_written_by_another", "chainstub", chain, "", false, "write", "both",
     "00403010"},
    {"chainstub_output_held_unshared", "chainstub", chain, "", true, "write", "none", "00403040"},
};

// A program that reports failures and has no held input and output here is
// untested.
TEST(HeldFilesCases, CoverEveryProgramThatReports) {
  for (const std::string& name : kit::programs_reporting_failures()) {
    for (const bool output : {false, true}) {
      EXPECT_TRUE(std::any_of(
          std::begin(held_cases), std::end(held_cases),
          [&](const HeldCase& c) { return c.program == name && c.output_held == output; }))
          << name << " has no case of its " << (output ? "output" : "input") << " held";
    }
  }
}

class HeldFiles : public testing::TestWithParam<HeldCase> {};

TEST_P(HeldFiles, ShareReadingOnly) {
  const HeldCase& c = GetParam();
  const kit::Program under_test = kit::program(c.program);
  kit::TempDir dir;
  const std::string old_output = "old answer\r\n";
  kit::write_file(dir.path() / under_test.input, c.input);
  kit::write_file(dir.path() / under_test.output, old_output);
  const std::string held = c.output_held ? under_test.output : under_test.input;
  const kit::Program program = through(under_test, HOLD_PATH, {held, c.access, c.share});

  const kit::Run run = kit::run_in(dir.path(), program);
  const std::optional<std::string> output = kit::read_file(dir.path() / under_test.output);
  EXPECT_EQ(run.out, "");
  if (c.location == nullptr) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(output, c.answer);
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, report(kit::module_name(program), c.location, "I/O error 32"));
    EXPECT_EQ(output, old_output); // a sharing violation touches nothing
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HeldFiles, testing::ValuesIn(held_cases),
                         [](const testing::TestParamInfo<HeldCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(HeldFiles, DivchainSkipsAnOutputItCannotOpen) {
  kit::TempDir dir;
  kit::write_file(dir.path() / "Chain.in", "3\n1 2 4\n");
  kit::write_file(dir.path() / "Chain.out", "old answer\r\n");
  const kit::Program program =
      through(kit::program("divchain"), HOLD_PATH, {"Chain.out", "write", "none"});
  const kit::Run run = kit::run_in(dir.path(), program);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(kit::read_file(dir.path() / "Chain.out"), "old answer\r\n");
}

// Windows refuses to replace a read-only file, even to an administrator (and
// the launcher runs wine as an ordinary user, whoever runs the tests).
TEST(ReadOnlyOutput, IsRefusedAndKept) {
  const kit::Program program = kit::program("pickcheap");
  kit::TempDir dir;
  kit::write_file(dir.path() / "olymp.in", olymp);
  kit::write_file(dir.path() / "olymp.out", "old answer\r\n");
  fs::permissions(dir.path() / "olymp.out",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const kit::Run run = kit::run_in(dir.path(), program);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, report("pickcheap.exe", "00401040", "File access denied"));
  EXPECT_EQ(kit::read_file(dir.path() / "olymp.out"), "old answer\r\n");
}

// The program's file is deleted, or replaced by another, after the program
// has started and before it runs: the report still names it.
TEST(WindowsModuleName, StaysWhenTheFileIsDeletedOrReplacedBeforeItRuns) {
  for (const bool replace : {false, true}) {
    kit::TempDir dir;
    kit::Program victim = kit::program("pickcheap");
    victim.path = (dir.path() / "victim.exe").string();
    fs::copy_file(kit::program("pickcheap").path, victim.path);
    kit::write_file(dir.path() / "olymp.in", "x\n");
    const fs::path mark = dir.path() / "started";

    std::thread meddler([&] {
      for (int tries = 0; !fs::exists(mark) && tries < 60000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      fs::remove(victim.path);
      if (replace)
        fs::copy_file(kit::program("digitsum").path, victim.path);
      fs::remove(mark);
    });
    const kit::Run run = kit::run_in(dir.path(), through(victim, SUSPENDED_PATH, {"started"}));
    meddler.join();
    EXPECT_EQ(run.status, 1) << replace;
    EXPECT_EQ(run.err, report("victim.exe", "00401020", "Invalid numeric input")) << replace;
  }
}

// A copy of pickcheap with a name beyond ASCII, run without input: the report
// names it in the console's output code page, or without a console in the
// OEM code page that the locale gives; a character the code page lacks
// becomes "?", never a look-alike ("e" for "é").
struct NameCase {
  const char* name;
  const char* stem;     // UTF-8
  unsigned code_page;   // of the console; 0: no console
  const char* locale;   // LC_ALL, which gives wine its OEM code page
  const char* expected; // the module name's bytes
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

const NameCase name_cases[] = {
    {"no_console_oem_437", "pick\xC3\xA9", 0, "en_US.UTF-8", "pick\x82.exe"},
    {"no_console_oem_866_lacks_e_acute", "pick\xC3\xA9", 0, "ru_RU.UTF-8", "pick?.exe"},
    {"no_console_oem_866_cyrillic", "\xD0\xBF\xD0\xB8\xD0\xBA", 0, "ru_RU.UTF-8",
     "\xAF\xA8\xAA.exe"},
    {"no_console_oem_437_lacks_cyrillic", "\xD0\xBF\xD0\xB8\xD0\xBA", 0, "en_US.UTF-8", "???.exe"},
    {"console_65001", "pick\xC3\xA9", 65001, "ru_RU.UTF-8", "pick\xC3\xA9.exe"},
    {"console_866_lacks_e_acute", "pick\xC3\xA9", 866, "en_US.UTF-8", "pick?.exe"},
    {"console_1252", "pick\xC3\xA9", 1252, "ru_RU.UTF-8", "pick\xE9.exe"},
    {"console_1252_lacks_cyrillic", "\xD0\xBF\xD0\xB8\xD0\xBA", 1252, "en_US.UTF-8", "???.exe"},
};

class ModuleNames : public testing::TestWithParam<NameCase> {};

TEST_P(ModuleNames, AreInTheReportsCodePage) {
  const NameCase& c = GetParam();
  kit::TempDir dir;
  kit::Program copy = kit::program("pickcheap");
  copy.path = (dir.path() / (std::string(c.stem) + ".exe")).string();
  fs::copy_file(kit::program("pickcheap").path, copy.path);
  for (std::string& word : copy.launcher)
    if (word.rfind("LC_ALL=", 0) == 0)
      word = std::string("LC_ALL=") + c.locale;
  if (c.code_page != 0)
    copy = through(copy, CONSOLE_PATH, {std::to_string(c.code_page)});

  kit::TempDir work;
  const kit::Run run = kit::run_in(work.path(), copy);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, report(c.expected, "00401010", "File not found"));
}

INSTANTIATE_TEST_SUITE_P(Windows, ModuleNames, testing::ValuesIn(name_cases),
                         [](const testing::TestParamInfo<NameCase>& param) {
                           return std::string(param.param.name);
                         });

} // namespace

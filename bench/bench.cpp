// Times each program as a whole process on inputs at the limits, against a
// baseline built from the same procedure with the plain loops, and checks
// that both write the same bytes. Prints the median wall time of several
// runs after a warm-up, and the peak resident set size of each process.
//
// Then it times two programs against their floors, minimal static C programs
// that do only the file operations of the same run, in many alternating runs
// without tracing: a small chainstub run (the cost of starting a program) and
// pickcheap with every item taken (the cost of its own I/O). Last, it shows
// how the cost of the two solvers grows with the input.
//
// Usage: bench [runs [WINE64 DIVCHAIN_EXE]]   (default 7 counted runs per command)
// With wine and the Windows divchain, it also times that program under wine
// on one input, as a curiosity: wine's start-up dominates, so the figure is
// no goal.
#include "successor.hpp"

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

struct Input {
  std::string label;
  std::string program; // its name
  const char* path;
  const char* baseline; // nullptr: no baseline
  std::string file;     // input file name
  std::string output;   // output file name
  std::string bytes;
};

struct Measure {
  double median_ms = 0;
  long peak_rss_kib = 0;
  std::string output;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Follows a child that asked to be traced from its exec to its end and gives
// the peak resident set of the program it ran, in KiB. The peak is read from
// /proc when the child is about to exit, so it counts only the program's own
// memory, not the pages the child shared with this process before the exec.
long peak_rss_at_exit(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0); // stopped at its exec
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
  ::ptrace(PTRACE_CONT, child, nullptr, nullptr);
  long peak = -1;
  while (::waitpid(child, &status, 0) == child && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      std::ifstream proc("/proc/" + std::to_string(child) + "/status");
      for (std::string line; std::getline(proc, line);)
        if (line.rfind("VmHWM:", 0) == 0)
          peak = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    ::ptrace(PTRACE_CONT, child, nullptr, nullptr);
  }
  return peak;
}

// Times command (a program and its arguments) in a directory holding the input.
Measure measure(const std::vector<std::string>& command, const Input& input, int runs) {
  const fs::path dir = fs::temp_directory_path() / ("bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / input.file, std::ios::binary) << input.bytes; }
  std::vector<double> times;
  std::vector<long> peaks;
  Measure m;
  for (int run = 0; run <= runs; ++run) { // run 0 is the warm-up
    (void)std::fflush(stdout);            // or the child would write this process's buffer again
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir.c_str()) != 0 || std::freopen("/dev/null", "r", stdin) == nullptr ||
          std::freopen("/dev/null", "w", stdout) == nullptr ||
          ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        ::_exit(127);
      std::vector<char*> arguments;
      arguments.reserve(command.size() + 1);
      for (const std::string& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
      arguments.push_back(nullptr);
      ::execvp(arguments[0], arguments.data());
      ::_exit(127);
    }
    const long peak = peak_rss_at_exit(child);
    const auto stop = std::chrono::steady_clock::now();
    if (run > 0) {
      times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
      peaks.push_back(peak);
    }
  }
  std::sort(times.begin(), times.end());
  std::sort(peaks.begin(), peaks.end());
  m.median_ms = times[times.size() / 2];
  m.peak_rss_kib = peaks[peaks.size() / 2];
  m.output = read_all(dir / input.output);
  fs::remove_all(dir);
  return m;
}

// The file in which an I/O-only floor finds the answer that it writes.
const char* const io_only_answer = "olymp.answer";

// One untraced run of program in dir, in milliseconds.
double run_once(const char* program, const fs::path& dir) {
  (void)std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0 || std::freopen("/dev/null", "r", stdin) == nullptr ||
        std::freopen("/dev/null", "w", stdout) == nullptr)
      ::_exit(127);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Pair {
  double program_ms = 0;
  double floor_ms = 0;
  double ratio = 0; // the median of the ratios of neighbouring runs
  bool same = false;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A folder holding the input, and for an I/O-only floor the answer, which
// answer_by (a program that computes it) writes first.
fs::path prepared(const Input& input, const char* answer_by) {
  fs::path dir = fs::temp_directory_path() / ("bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / input.file, std::ios::binary) << input.bytes; }
  if (answer_by != nullptr) {
    (void)run_once(answer_by, dir);
    fs::copy_file(dir / input.output, dir / io_only_answer, fs::copy_options::overwrite_existing);
    fs::remove(dir / input.output);
  }
  return dir;
}

// Program and floor in turn, on the same input, runs times each after a
// warm-up of both; both must write the same output file.
Pair alternate(const char* program, const char* floor, const Input& input, int runs,
               const char* answer_by = nullptr) {
  const fs::path dir = prepared(input, answer_by);
  Pair pair;
  (void)run_once(floor, dir);
  const std::string floor_output = read_all(dir / input.output);
  (void)run_once(program, dir);
  pair.same = read_all(dir / input.output) == floor_output;
  std::vector<double> program_ms, floor_ms, ratios;
  for (int run = 0; run < runs; ++run) {
    program_ms.push_back(run_once(program, dir));
    floor_ms.push_back(run_once(floor, dir));
    ratios.push_back(program_ms.back() / floor_ms.back());
  }
  fs::remove_all(dir);
  pair.program_ms = median(program_ms);
  pair.floor_ms = median(floor_ms);
  pair.ratio = median(ratios);
  return pair;
}

// The instructions that one run of program executes, as callgrind counts
// them, or -1 without valgrind. Counts do not depend on what else the
// machine is doing.
long long instructions(const char* program, const Input& input, const char* answer_by = nullptr) {
  const fs::path dir = prepared(input, answer_by);
  const fs::path report = dir / "callgrind.txt";
  (void)std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0 || std::freopen("/dev/null", "r", stdin) == nullptr ||
        std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen(report.c_str(), "w", stderr) == nullptr)
      ::_exit(127);
    ::execlp("valgrind", "valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program,
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  long long count = -1;
  std::ifstream text(report);
  for (std::string line; std::getline(text, line);)
    if (const auto at = line.find("Collected :"); at != std::string::npos)
      count = std::strtoll(line.c_str() + at + 11, nullptr, 10);
  fs::remove_all(dir);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? count : -1;
}

std::string with_count(const std::vector<std::int64_t>& numbers, const std::string& head) {
  std::string text = head;
  for (size_t i = 0; i < numbers.size(); ++i)
    text += std::to_string(numbers[i]) + (i % 10 == 9 ? "\r\n" : " ");
  return text + "\r\n";
}

std::string chain_input(const std::vector<std::int64_t>& values) {
  return with_count(values, std::to_string(values.size()) + "\r\n");
}

std::string olymp_input(int n, int budget, const std::vector<std::int64_t>& costs) {
  return with_count(costs, std::to_string(n) + " " + std::to_string(budget) + "\r\n");
}

std::vector<std::int64_t> mixed_values(int n) {
  std::mt19937 random(11);
  const auto sign = [&](std::int64_t v) { return random() % 2 == 0 ? v : -v; };
  std::vector<std::int64_t> values;
  values.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    values.push_back(random() % 2 == 0 ? sign(1 + random() % 12)
                                       : sign(static_cast<std::int64_t>(random() % 2147483647)));
  return values;
}

// Costs that a budget of 32767 covers in full, so that every item is
// taken: 0 to 3, or 0 and 1 where N is so large that costs up to 3 could
// overrun it.
std::vector<std::int64_t> small_costs(int n) {
  std::mt19937 random(13);
  const unsigned kinds = n <= 16000 ? 4 : 2;
  std::vector<std::int64_t> costs;
  costs.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    costs.push_back(random() % kinds);
  if (std::accumulate(costs.begin(), costs.end(), std::int64_t{0}) > 32767)
    throw std::logic_error("the costs of an all-taken input overrun the budget");
  return costs;
}

std::vector<std::int64_t> tight_costs(int n) {
  std::mt19937 random(17);
  std::vector<std::int64_t> costs;
  costs.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    costs.push_back(1 + random() % 10000);
  return costs;
}

std::vector<Input> inputs() {
  std::mt19937 random(7);
  const auto sign = [&](std::int64_t v) { return random() % 2 == 0 ? v : -v; };
  std::vector<std::int64_t> mixed, equal(10000, 7), powers, few = {3, 6, 2, 12, 5, 24, 7, 48, 1, 0};
  for (int i = 0; i < 10000; ++i) {
    mixed.push_back(random() % 2 == 0 ? sign(1 + random() % 12)
                                      : sign(static_cast<std::int64_t>(random() % 2147483647)));
    powers.push_back(sign(std::int64_t{1} << (random() % 31)));
  }
  std::vector<std::int64_t> all_taken, tight, largest, few_costs = {4, 2, 7, 2, 9, 1, 1, 3, 8, 5};
  for (int i = 0; i < 10000; ++i) {
    all_taken.push_back(random() % 4);
    tight.push_back(1 + random() % 10000);
  }
  for (int i = 0; i < 32767; ++i)
    largest.push_back(random() % 2);
  std::vector<std::int64_t> announced(10000, 123456);

  const auto chain = [](const std::string& label, const std::string& bytes) {
    return Input{label,      "divchain",  DIVCHAIN_PATH, DIVCHAIN_BASELINE_PATH,
                 "Chain.in", "Chain.out", bytes};
  };
  const auto olymp = [](const std::string& label, const std::string& bytes) {
    return Input{label,      "pickcheap", PICKCHEAP_PATH, PICKCHEAP_BASELINE_PATH,
                 "olymp.in", "olymp.out", bytes};
  };
  return {
      chain("divchain, 10 values", chain_input(few)),
      chain("divchain, 10000 mixed values", chain_input(mixed)),
      chain("divchain, 10000 equal values", chain_input(equal)),
      chain("divchain, 10000 powers of two", chain_input(powers)),
      olymp("pickcheap, N = 10", olymp_input(10, 20, few_costs)),
      olymp("pickcheap, N = 10000, all taken", olymp_input(10000, 32767, all_taken)),
      olymp("pickcheap, N = 10000, tight budget", olymp_input(10000, 1000, tight)),
      olymp("pickcheap, N = 32767, all taken", olymp_input(32767, 32767, largest)),
      {"digitsum, 2 3 4", "digitsum", DIGITSUM_PATH, nullptr, "sum.in", "sum.out", "2 3 4\r\n"},
      {"digitsum, 28-digit product", "digitsum", DIGITSUM_PATH, nullptr, "sum.in", "sum.out",
       "-2147483648 -2147483648 -2147483648\r\n"},
      {"chainstub, 10 values", "chainstub", CHAINSTUB_PATH, nullptr, "chain.in", "chain.out",
       chain_input(few)},
      {"chainstub, 10000 values", "chainstub", CHAINSTUB_PATH, nullptr, "chain.in", "chain.out",
       chain_input(announced)},
  };
}

// The wall time of commands (each a program and its arguments) started
// together, until the last has ended, in milliseconds; their standard output
// and error on /dev/null.
double timed_together(const std::vector<std::vector<std::string>>& commands) {
  std::vector<std::vector<char*>> words(commands.size());
  for (std::size_t c = 0; c < commands.size(); ++c) {
    for (const std::string& word : commands[c])
      words[c].push_back(const_cast<char*>(word.c_str()));
    words[c].push_back(nullptr);
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  for (std::vector<char*>& command : words) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execv(command[0], command.data());
      ::_exit(127);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double timed(const std::vector<std::string>& command) { return timed_together({command}); }

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10))) : 7;
  // The bench runs on the processor that it times, so the loop that it
  // takes is the one that divchain takes.
  std::printf("divchain's loop on this processor: %s\n\n", divchain::widest_loop().name);
  std::printf(
      "Median wall time of %d runs after one warm-up, whole process; median peak RSS in KiB.\n\n",
      runs);
  std::printf(
      "| input | baseline ms | program ms | ratio | baseline RSS | program RSS | same bytes |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---|\n");
  bool all_same = true;
  struct Smallest {
    std::string program;
    long rss;
    long largest;
  };
  std::vector<Smallest> rss;
  for (const Input& input : inputs()) {
    const Measure program = measure({input.path}, input, runs);
    auto it = std::find_if(rss.begin(), rss.end(),
                           [&](const Smallest& s) { return s.program == input.program; });
    if (it == rss.end())
      rss.push_back({input.program, program.peak_rss_kib, program.peak_rss_kib});
    else
      it->largest = std::max(it->largest, program.peak_rss_kib);
    if (input.baseline == nullptr) {
      std::printf("| %s | - | %.1f | - | - | %ld | - |\n", input.label.c_str(), program.median_ms,
                  program.peak_rss_kib);
      continue;
    }
    const Measure baseline = measure({input.baseline}, input, runs);
    const bool same = baseline.output == program.output;
    all_same = all_same && same;
    std::printf("| %s | %.1f | %.1f | %.1f | %ld | %ld | %s |\n", input.label.c_str(),
                baseline.median_ms, program.median_ms, baseline.median_ms / program.median_ms,
                baseline.peak_rss_kib, program.peak_rss_kib, same ? "yes" : "NO");
  }
  std::printf("\n| program | peak RSS, smallest input | peak RSS, at the limits | growth |\n");
  std::printf("|---|---:|---:|---:|\n");
  for (const Smallest& s : rss)
    std::printf("| %s | %ld | %ld | %+.1f%% |\n", s.program.c_str(), s.rss, s.largest,
                100.0 * static_cast<double>(s.largest - s.rss) / static_cast<double>(s.rss));
  const int pair_runs = std::max(101, runs * 15);
  std::printf("\nAgainst the floor: median of %d alternating untraced runs of each, and the\n"
              "median ratio of neighbouring runs.\n\n",
              pair_runs);
  std::printf("| run | program ms | floor ms | ratio | same bytes |\n|---|---:|---:|---:|---|\n");
  const Input small_chain{
      "chainstub, 3 values", "chainstub",     CHAINSTUB_PATH, nullptr, "chain.in",
      "chain.out",           "3\r\n1 2 3\r\n"};
  const Input all_taken{"pickcheap, N = 10000, all taken",
                        "pickcheap",
                        PICKCHEAP_PATH,
                        nullptr,
                        "olymp.in",
                        "olymp.out",
                        olymp_input(10000, 32767, small_costs(10000))};
  for (const auto& [input, floor] : {std::pair{&small_chain, FLOOR_CHAINSTUB_PATH},
                                     std::pair{&all_taken, FLOOR_PICKCHEAP_PATH}}) {
    const Pair pair = alternate(input->path, floor, *input, pair_runs);
    all_same = all_same && pair.same;
    std::printf("| %s | %.2f | %.2f | %.2f | %s |\n", input->label.c_str(), pair.program_ms,
                pair.floor_ms, pair.ratio, pair.same ? "yes" : "NO");
  }

  // pickcheap against a program that makes the same file operations and
  // nothing else: it is handed the answer, computed by the floor above.
  std::vector<Input> io_runs;
  for (const int n : {10000, 32767}) {
    const std::string size = "pickcheap, N = " + std::to_string(n);
    io_runs.push_back({size + ", all taken", "pickcheap", PICKCHEAP_PATH, nullptr, "olymp.in",
                       "olymp.out", olymp_input(n, 32767, small_costs(n))});
    io_runs.push_back({size + ", tight budget", "pickcheap", PICKCHEAP_PATH, nullptr, "olymp.in",
                       "olymp.out", olymp_input(n, 1000, tight_costs(n))});
  }
  std::printf("\nAgainst the I/O-only program (%s reads the input, then writes the answer that it\n"
              "is handed in a second file in 128-byte blocks): median of %d alternating untraced\n"
              "runs of each, and the median ratio of neighbouring runs.\n\n",
              "io_only_pickcheap.c", pair_runs);
  std::printf(
      "| run | program ms | I/O-only ms | ratio | same bytes |\n|---|---:|---:|---:|---|\n");
  for (const Input& input : io_runs) {
    const Pair pair =
        alternate(input.path, IO_ONLY_PICKCHEAP_PATH, input, pair_runs, FLOOR_PICKCHEAP_PATH);
    all_same = all_same && pair.same;
    std::printf("| %s | %.2f | %.2f | %.2f | %s |\n", input.label.c_str(), pair.program_ms,
                pair.floor_ms, pair.ratio, pair.same ? "yes" : "NO");
  }

  // The same work in instructions: what the text-file layer and the solver
  // add per item (or per value) to a run.
  std::printf("\nInstructions of one run under callgrind, and per item (or value): the\n"
              "program's, and its excess over the floor's (pickcheap's I/O-only program;\n"
              "for chainstub the start-up floor above).\n\n");
  std::printf("| run | program | floor | per item | excess per item |\n"
              "|---|---:|---:|---:|---:|\n");
  const Input values{"chainstub, 10000 values",
                     "chainstub",
                     CHAINSTUB_PATH,
                     nullptr,
                     "chain.in",
                     "chain.out",
                     chain_input(mixed_values(10000))};
  // Each run of io_runs, then chainstub's.
  std::vector<std::pair<const Input*, int>> counted;
  counted.reserve(io_runs.size() + 1);
  for (const Input& input : io_runs)
    counted.emplace_back(&input, input.label.find("32767") != std::string::npos ? 32767 : 10000);
  counted.emplace_back(&values, 10000);
  for (const auto& [input, items] : counted) {
    const long long program = instructions(input->path, *input);
    if (program < 0) {
      std::printf("| %s | valgrind is not installed or failed | - | - | - |\n",
                  input->label.c_str());
      continue;
    }
    const bool olymp = input->file == "olymp.in";
    const long long floor = olymp
                                ? instructions(IO_ONLY_PICKCHEAP_PATH, *input, FLOOR_PICKCHEAP_PATH)
                                : instructions(FLOOR_CHAINSTUB_PATH, *input);
    std::printf("| %s | %lld | %lld | %.1f | %.1f |\n", input->label.c_str(), program, floor,
                static_cast<double>(program) / items, static_cast<double>(program - floor) / items);
  }

  std::printf("\nHow the cost grows (median wall time of %d runs; divchain's grows with n "
              "squared).\n\n",
              runs);
  std::printf("| input | baseline ms | program ms | ratio |\n|---|---:|---:|---:|\n");
  std::vector<Input> growth;
  for (const int n : {1000, 2000, 5000, 10000})
    growth.push_back({"divchain, n = " + std::to_string(n), "divchain", DIVCHAIN_PATH,
                      DIVCHAIN_BASELINE_PATH, "Chain.in", "Chain.out",
                      chain_input(mixed_values(n))});
  for (const int n : {1000, 10000, 32767})
    growth.push_back({"pickcheap, N = " + std::to_string(n) + ", all taken", "pickcheap",
                      PICKCHEAP_PATH, PICKCHEAP_BASELINE_PATH, "olymp.in", "olymp.out",
                      olymp_input(n, 32767, small_costs(n))});
  for (const Input& input : growth) {
    const Measure program = measure({input.path}, input, runs);
    const Measure baseline = measure({input.baseline}, input, runs);
    all_same = all_same && program.output == baseline.output;
    std::printf("| %s | %.1f | %.1f | %.1f |\n", input.label.c_str(), baseline.median_ms,
                program.median_ms, baseline.median_ms / program.median_ms);
  }

  // The runner's random mode against its floor (floor_runner.c: a fresh
  // folder, the input, posix_spawn and wait, two runs an input), on the same
  // inputs: the seed's, as --generate writes them.
  {
    const int per_task = 250;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int processors =
        ::sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
    const fs::path data =
        fs::temp_directory_path() / ("bench-runner-" + std::to_string(::getpid()));
    fs::remove_all(data);
    timed({RUNNER_PATH, "--generate", std::to_string(per_task), data.string(), "--seed", "1"});
    const auto random_mode = [&](int jobs) {
      return timed({RUNNER_PATH, "--random", std::to_string(per_task), "--seed", "1", "--jobs",
                    std::to_string(jobs), BUILD_DIR});
    };
    std::vector<double> one, all, floor, floors;
    // The machine's own ceiling: as many floors at once as there are
    // processors, each on the whole set in a folder of its own.
    std::vector<std::vector<std::string>> together;
    together.reserve(static_cast<std::size_t>(processors));
    for (int p = 0; p < processors; ++p)
      together.push_back({FLOOR_RUNNER_PATH, (data / "tests").string(), BUILD_DIR,
                          (data / ("work" + std::to_string(p))).string()});
    for (int run = 0; run < 3; ++run) {
      one.push_back(random_mode(1));
      all.push_back(random_mode(processors));
      floor.push_back(timed(
          {FLOOR_RUNNER_PATH, (data / "tests").string(), BUILD_DIR, (data / "work").string()}));
      floors.push_back(timed_together(together));
    }
    fs::remove_all(data);
    const double starts = 2.0 * per_task * 4;
    std::printf(
        "\nThe runner's random mode, %d inputs a task of one seed (two runs each), against\n"
        "its floor on the same inputs; median of 3, whole process. The floor's speed-up\n"
        "is that of %d floors at once, each on all the inputs: what the machine itself\n"
        "gives to starting processes in parallel.\n\n",
        per_task, processors);
    std::printf("| runner ms per run, 1 job | floor ms per run | ratio | speed-up with %d jobs | "
                "per job | floor's speed-up | runner's speed-up over floor's |\n"
                "|---:|---:|---:|---:|---:|---:|---:|\n",
                processors);
    const double speed_up = median(one) / median(all);
    const double floor_speed_up = processors * median(floor) / median(floors);
    std::printf("| %.3f | %.3f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", median(one) / starts,
                median(floor) / starts, median(one) / median(floor), speed_up,
                speed_up / processors, floor_speed_up, speed_up / floor_speed_up);
  }

  if (argc > 3) {
    const std::vector<Input> all = inputs();
    const Input& mixed = all[1]; // divchain, 10000 mixed values
    const Measure linux_program = measure({mixed.path}, mixed, runs);
    const Measure windows_program = measure({"setarch", "-R", argv[2], argv[3]}, mixed, runs);
    std::printf("\nA curiosity, no goal: the Windows divchain under wine, which starts a whole\n"
                "Windows process model first.\n\n");
    std::printf("| input | Linux program ms | Windows program under wine ms | same bytes |\n");
    std::printf("|---|---:|---:|---|\n");
    std::printf("| %s | %.1f | %.1f | %s |\n", mixed.label.c_str(), linux_program.median_ms,
                windows_program.median_ms,
                linux_program.output == windows_program.output ? "yes" : "NO");
    all_same = all_same && linux_program.output == windows_program.output;
  }
  return all_same ? 0 : 1;
}

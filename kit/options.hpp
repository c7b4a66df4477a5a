// The runner's options, one table: --help prints it, the command line is
// read by it (an option that takes a value names it; one that names none is
// a flag), and the documents test holds the manual page's OPTIONS to it.
#pragma once

namespace kit {

struct Option {
  const char* name;
  const char* value; // what it takes, "" for none
  // What --help says of it, its lines separated by \n; "{processors}" is
  // this system's count of them.
  const char* help;
};

inline constexpr Option options[] = {
    {"--cases", "DIR", "the case files (default: those of this release)"},
    {"--only", "TASK", "only TASK; several for several (default: every task)"},
    {"--random", "N",
     "N random inputs a task through the programs under test and\n"
     "the reference; the first difference shrunk, printed, saved"},
    {"--seed", "S", "the seed of --random and --generate (default: the time)"},
    {"--shrink-runs", "N",
     "the most runs of a shrink; one stopped there prints and\n"
     "saves what it has (default: 5000)"},
    {"--save", "DIR", "where --random saves what it found (default: found)"},
    {"--keep-going", "",
     "--random runs every input after a task's first difference,\n"
     "says how many differed and saves them (default: it stops)"},
    {"--generate", "N DIR",
     "N random inputs a task with the reference's results, as case\n"
     "files and as a judge's test folders, in DIR (new or empty)"},
    {"--valid", "",
     "only inputs within the tasks' rules for --random and\n"
     "--generate (default: any input, outside the rules too)"},
    {"--ignore-location", "",
     "failure reports that differ only in their location are\n"
     "the same (default: the location is compared)"},
    {"--reference", "DIR",
     "the programs that --random and --generate take as right\n"
     "(default: this release's own)"},
    {"--time-limit", "S",
     "the wall time of each run, in seconds, fractions too; a run\n"
     "past it is stopped with all it started (default: 30)"},
    {"--cpu-limit", "S",
     "the processor time of each run, its every process together,\n"
     "in seconds, fractions too; a run past it is stopped\n"
     "(default: none; the same verdicts however loaded the\n"
     "machine, with --time-limit as the guard against sleeping)"},
    {"--output-limit", "B",
     "the most bytes of each file a run writes (its output file,\n"
     "standard output and error), and of the files in its\n"
     "folder together; a run that writes more is stopped\n"
     "(default: 16777216)"},
    {"--memory-limit", "M",
     "the peak memory of each run in MiB (resident on Linux),\n"
     "watched as it runs; a run past it is stopped (default:\n"
     "none)"},
    {"--validate", "",
     "says of each input file named (or below a folder named)\n"
     "whether it meets its task's rules, or the first it breaks"},
    {"--quiet", "", "with --validate, names only the inputs outside the rules"},
    {"--jobs", "N",
     "runs at a time (default: as many as this system runs at\n"
     "once, {processors} here); the\n"
     "results and all it prints are the same for every N"},
    {"--help", "", "this text"},
};

} // namespace kit

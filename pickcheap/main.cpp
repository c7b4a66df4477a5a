// pickcheap: greedy selection of the cheapest items under a budget.
//
// Reads an item count N, a budget K and N costs from "olymp.in", takes the
// cheapest item not yet taken for as long as its cost fits the remaining
// budget, and writes how many it took and their positions in ascending order
// to "olymp.out". Every file operation is checked; a failure ends the run
// with a report on standard error and exit status 1, before "olymp.out" is
// touched if it happens while reading.
#include "selection.hpp"
#include "textfile.hpp"

#include <cstdint>

namespace {

// Where each check stands, as the failure report shows it (checks.def).
enum Check : std::uint32_t {
#define CHECK(name, location, what) name = (location),
#include "checks.def"
#undef CHECK
};

textfile::TextFiles files = textfile::files_named("olymp.in", "olymp.out");
std::uint16_t cost[pickcheap::capacity + 1];       // positions 1 to N
std::uint16_t taken_list[pickcheap::capacity + 1]; // entries 1 to M

} // namespace

int main() {
  // The tables start as zeros, as all static storage does, and a run
  // touches only the part of them that its input uses.
  textfile::open_input(files);
  textfile::check(files, after_open);

  // The quantities keep the low 16 bits of what is read.
  const auto n = static_cast<std::int16_t>(textfile::read_integer(files));
  const auto budget = static_cast<std::int16_t>(textfile::read_integer(files));
  textfile::skip_line(files);
  textfile::check(files, after_header);

  if (n > 0)
    (void)textfile::read_integers(files, cost + 1, static_cast<std::size_t>(n));
  textfile::check(files, after_cost);

  const std::int16_t m = pickcheap::select_items(cost, n, budget, taken_list);

  textfile::create_output(files);
  textfile::check(files, after_create);
  textfile::write_integer(files, m);
  textfile::end_line(files);
  textfile::check(files, after_count);
  if (m >= 1) {
    textfile::write_integer(files, taken_list[1]);
    textfile::check(files, after_first_position);
    textfile::write_integers(files, taken_list + 2, static_cast<std::size_t>(m - 1));
    textfile::check(files, after_position);
  }
  textfile::close_output(files);
  textfile::check(files, after_close);
  return 0;
}

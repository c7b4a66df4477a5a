// digitsum: the digit sum of the product of the three integers in "sum.in".
//
// Reads three factors, multiplies them exactly and writes the sum of the
// decimal digits of the product, with no line end, to "sum.out". Every file
// operation is checked; a failure ends the run with a report on standard
// error and exit status 1. "sum.out" is created only once the answer is
// known, so a failure while reading leaves an old one as it was.
#include "digit_sum.hpp"
#include "textfile.hpp"

#include <cstdint>

namespace {

// Where each check stands, as the failure report shows it (checks.def).
enum Check : std::uint32_t {
#define CHECK(name, location, what) name = (location),
#include "checks.def"
#undef CHECK
};

textfile::TextFiles files = textfile::files_named("sum.in", "sum.out");

} // namespace

int main() {
  textfile::open_input(files);
  textfile::check(files, after_open);

  // Nothing after the third factor's line is read.
  const std::int32_t first = textfile::read_integer(files);
  const std::int32_t second = textfile::read_integer(files);
  const std::int32_t third = textfile::read_integer(files);
  textfile::skip_line(files);
  textfile::check(files, after_factors);

  const std::uint16_t sum = digitsum::digit_sum(first, second, third);

  textfile::create_output(files);
  textfile::check(files, after_create);
  textfile::write_integer(files, sum);
  textfile::check(files, after_write);
  textfile::close_output(files);
  textfile::check(files, after_close);
  return 0;
}

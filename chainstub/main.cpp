// chainstub: checks chain-shaped input in "chain.in" and writes "0".
//
// Reads a count and that many integers, checking every token but keeping
// none, then writes the single byte "0" to "chain.out". Every file operation
// is checked; a failure ends the run with a report on standard error and
// exit status 1, before "chain.out" is touched if it happens while reading.
#include "textfile.hpp"

#include <cstdint>

namespace {

// Where each check stands, as the failure report shows it (checks.def).
enum Check : std::uint32_t {
#define CHECK(name, location, what) name = (location),
#include "checks.def"
#undef CHECK
};

textfile::TextFiles files = textfile::files_named("chain.in", "chain.out");

} // namespace

int main() {
  textfile::open_input(files);
  textfile::check(files, after_open);

  // The count keeps the low 16 bits of what is read: -1 gives 65535. No value
  // is stored, so any count is read and checked in full.
  const auto count = static_cast<std::uint16_t>(textfile::read_integer(files));
  textfile::skip_line(files);
  textfile::check(files, after_count);

  (void)textfile::read_integers(files, nullptr, count);
  textfile::check(files, after_value);

  textfile::create_output(files);
  textfile::check(files, after_create);
  textfile::write_integer(files, 0);
  textfile::flush_output(files);
  textfile::check(files, after_write);
  textfile::close_output(files);
  textfile::check(files, after_close);
  return 0;
}

// A planted fault: chainstub that skips the rest of the line after every
// integer it reads. The program is chainstub's own main.cpp, compiled here
// with its reads pointed at the wrong one below (a test-only program:
// nothing else is built this way).
#include "textfile.hpp"

namespace textfile {

inline std::int32_t read_integer_then_skip_line(TextFiles& files) {
  const std::int32_t value = read_integer(files);
  skip_line(files); // the fault
  return value;
}

} // namespace textfile

#define read_integer read_integer_then_skip_line
// NOLINTNEXTLINE(bugprone-suspicious-include): the program itself, one call changed
#include "main.cpp"

// A seam for tests, around the system's own calls: the file call numbered
// TEXTFILE_FAIL_CALL (counting from 1, across open, create, read, write and
// close) fails with the system's error number TEXTFILE_FAIL_ERROR (default
// 5), and with TEXTFILE_FAIL_LATER=1 every file call after it fails too.
// TEXTFILE_FAIL_ERROR=0 makes a chosen write succeed without writing a byte
// (and a chosen read meet the end of the file). TEXTFILE_FAIL_SHORT=1 makes
// a chosen write succeed with only the first half of its bytes (at least
// one) written, as a write cut short by a signal or a file size limit is.
// TEXTFILE_TRACE names a file to which each call is appended as one line
// ("open NAME", "create NAME", "read", ...). Built only into the test
// variants of the programs, on every system.
#include "system.hpp"

#include <cstdio>
#include <cstdlib>

namespace textfile {
namespace {

struct Plan {
  bool loaded = false;
  long fail_call = 0; // 0: none
  int error = 5;
  bool later = false;
  bool short_write = false;
  long calls = 0;
  const char* trace = nullptr;
};

Plan plan;

long number(const char* name, long otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtol(text, nullptr, 10) : otherwise;
}

// Counts the call and tells whether it is to fail.
bool fails(const char* what, const char* name = nullptr) {
  if (!plan.loaded) {
    plan.loaded = true;
    plan.fail_call = number("TEXTFILE_FAIL_CALL", 0);
    plan.error = static_cast<int>(number("TEXTFILE_FAIL_ERROR", plan.error));
    plan.later = number("TEXTFILE_FAIL_LATER", 0) != 0;
    plan.short_write = number("TEXTFILE_FAIL_SHORT", 0) != 0;
    plan.trace = std::getenv("TEXTFILE_TRACE");
  }
  ++plan.calls;
  if (plan.trace != nullptr) {
    if (std::FILE* trace = std::fopen(plan.trace, "ab")) {
      (void)std::fprintf(trace, "%s%s%s\n", what, name != nullptr ? " " : "",
                         name != nullptr ? name : "");
      (void)std::fclose(trace);
    }
  }
  return plan.fail_call > 0 &&
         (plan.calls == plan.fail_call || (plan.later && plan.calls > plan.fail_call));
}

Failure injected() { return native_system.failure_of(plan.error); }

Failure open_input(const char* name, Handle& file) {
  return fails("open", name) ? injected() : native_system.open_input(name, file);
}

Failure create_output(const char* name, Handle& file, bool& disk) {
  return fails("create", name) ? injected() : native_system.create_output(name, file, disk);
}

Failure read(Handle file, unsigned char* buffer, std::size_t size, std::size_t& count) {
  if (!fails("read"))
    return native_system.read(file, buffer, size, count);
  count = 0;
  return injected();
}

Failure write(Handle file, const unsigned char* buffer, std::size_t size, std::size_t& written) {
  if (!fails("write"))
    return native_system.write(file, buffer, size, written);
  if (plan.short_write)
    return native_system.write(file, buffer, (size + 1) / 2, written);
  written = 0;
  return injected();
}

// A failed close still releases the file, as it does on the systems.
Failure close(Handle file) {
  const bool failing = fails("close");
  const Failure failure = native_system.close(file);
  return failing ? injected() : failure;
}

Failure failure_of(int error) { return native_system.failure_of(error); }

void program_name(char* name, std::size_t capacity) { native_system.program_name(name, capacity); }

void write_error(const char* text, std::size_t length) { native_system.write_error(text, length); }

const System faulty_system = {
    open_input,   create_output, read, write, close, failure_of, native_system.full_device,
    program_name, write_error};

} // namespace

const System& system_calls = faulty_system;

} // namespace textfile

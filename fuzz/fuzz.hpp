// What the fuzz targets share: the entry point that libFuzzer calls (or the
// replay main, under g++), and a check that stops the run on a disagreement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Aborts with a message when a property does not hold, so that the fuzzer
// saves the input and the replay test fails.
inline void require(bool holds, const char* what) {
  if (!holds) {
    (void)std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
  }
}

// Reads the input a little at a time: bytes past its end read as 0.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t next = 0;

  bool empty() const { return next >= size; }
  std::uint8_t byte() { return next < size ? data[next++] : 0; }
  std::uint16_t half() {
    const std::uint8_t high = byte();
    return static_cast<std::uint16_t>(high << 8 | byte());
  }
  std::uint32_t word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
      w = w << 8 | byte();
    return w;
  }
};

} // namespace fuzz

#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz::memory_file {

// The bytes that the next opened input file holds; reads return at most
// largest_read bytes, so that tokens cross the boundaries of reads.
void set(const std::uint8_t* data, std::size_t size, std::size_t largest_read);

} // namespace fuzz::memory_file

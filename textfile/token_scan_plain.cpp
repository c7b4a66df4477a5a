// Every processor but x86 and arm64: the scan with the bytes sorted eight
// at a time in 64-bit numbers.
#include "token_scan.hpp"

namespace textfile {

std::size_t scan_tokens(InputFile& in, std::uint16_t* values, std::size_t count) {
  return scan_with<plain_classes>(in, values, count);
}

int token_scans(TokenScan (&scans)[max_token_scans]) {
  scans[0] = {"plain", scan_tokens};
  return 1;
}

} // namespace textfile

// The programs under test, with the names of their files.
#pragma once

#include "support/run_program.hpp"

namespace e2e {

inline const Program divchain{DIVCHAIN_PATH, "Chain.in", "Chain.out"};
inline const Program pickcheap{PICKCHEAP_PATH, "olymp.in", "olymp.out"};
inline const Program digitsum{DIGITSUM_PATH, "sum.in", "sum.out"};
inline const Program chainstub{CHAINSTUB_PATH, "chain.in", "chain.out"};

} // namespace e2e

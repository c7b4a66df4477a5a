// The programs make the system's own calls.
#include "system.hpp"

namespace textfile {

const System& system_calls = native_system;

} // namespace textfile

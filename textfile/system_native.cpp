// The programs make the system's own calls.
#include "system.hpp"

namespace textfile {

const System& os = native_system;

} // namespace textfile

#include "gen/binary_output.h"

namespace tarvolt {

// POSIX streams never translate line ends.
void make_binary(std::FILE*) {}

}  // namespace tarvolt

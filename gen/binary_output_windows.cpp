#include <fcntl.h>
#include <io.h>

#include "gen/binary_output.h"

namespace tarvolt {

// Text mode would write each "\n" as "\r\n".
void make_binary(std::FILE* stream) {
    _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace tarvolt

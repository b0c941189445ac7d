#include <unistd.h>

#include "common/terminal.h"

namespace tarvolt {

bool colour_terminal() {
    return isatty(STDOUT_FILENO) == 1;
}

}  // namespace tarvolt

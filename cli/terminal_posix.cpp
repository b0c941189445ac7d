#include <unistd.h>

#include "cli/terminal.h"

namespace tarvolt {

bool colour_terminal() {
    return isatty(STDOUT_FILENO) == 1;
}

}  // namespace tarvolt

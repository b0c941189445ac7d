// A Windows console shows colour escapes only once asked to; one that cannot be asked (before
// Windows 10) gets none.

#include "common/terminal.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace tarvolt {

namespace {

constexpr DWORD VIRTUAL_TERMINAL_PROCESSING = 0x0004;

}  // namespace

bool colour_terminal() {
    if (!_isatty(_fileno(stdout))) return false;
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return false;
    return (mode & VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(console, mode | VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace tarvolt

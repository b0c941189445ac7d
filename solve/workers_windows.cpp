// MinGW-w64's threads of the win32 model have no std::thread: the work is done on one thread,
// in order, with the same results.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "solve/workers.h"

namespace tarvolt {

bool errors_to_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

int error_terminal_columns() {
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &console)) return 0;
    return console.srWindow.Right - console.srWindow.Left + 1;
}

int hardware_threads() {
    return 1;
}

void run_workers(int, int count, const std::function<void(int worker, int piece)>& work) {
    for (int piece = 0; piece < count; ++piece) work(0, piece);
}

}  // namespace tarvolt

// The key wait on Windows: the console's own single-key read, which shows nothing, needs no
// Enter and ignores a modifier key pressed alone.

#include "console/key_wait.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <conio.h>
#include <windows.h>

namespace tarvolt {

namespace {

// True if the process has a console keyboard to read; keys typed before the prompt are dropped
// from it, so the wait is for a new press.
bool console_ready() {
    const HANDLE console =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    const bool ready = GetConsoleMode(console, &mode) != 0;
    if (ready) FlushConsoleInputBuffer(console);
    CloseHandle(console);
    return ready;
}

}  // namespace

void wait_for_key() {
    if (!console_ready()) return;
    // An arrow or function key comes as a prefix (0 or 0xE0) and then its own code.
    const int key = _getch();
    if (key == 0 || key == 0xE0) _getch();
}

}  // namespace tarvolt

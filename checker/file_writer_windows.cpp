// Writing a whole file on Windows: a new file of a name of its own in the same folder, which
// then takes the target's name in one move, so the file is either written whole or left as it
// was. Windows has no unnamed files; instead the new file is marked for deletion as soon as it
// is made, so that the system removes it when the program ends in any way before it is whole,
// and the mark is taken off only to rename it, through the same handle.

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/file_writer.h"

namespace tarvolt {

namespace {

// File names come as the program's arguments do, in the ANSI code page.
std::wstring wide_name(const std::string& name) {
    const int length =
        MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return wide;
}

// `name` as a whole path, which the rename of a handle takes, and past MAX_PATH in the form
// that lifts that limit (\\?\), so that a long path that the system can hold is written.
std::wstring whole_path(const std::wstring& name) {
    const DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (length == 0) return name;
    std::wstring whole(length, L'\0');
    const DWORD written = GetFullPathNameW(name.c_str(), length, whole.data(), nullptr);
    if (written == 0 || written >= length) return name;
    whole.resize(written);
    if (whole.size() < MAX_PATH - 12 || whole.rfind(L"\\\\?\\", 0) == 0) return whole;
    if (whole.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + whole.substr(2);
    return L"\\\\?\\" + whole;
}

// The system's sentence for `code`, without the full stop and line end it comes with.
std::string system_reason(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason;
}

// The folder part of `path` with its closing separator, or "" for a name in the current
// folder.
std::string folder_part(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A file of a new name in `folder`, open for writing, renaming and deleting, with that name in
// `name`, and marked for deletion when its handle closes.
HANDLE create_temporary(const std::string& folder, std::wstring& name) {
    const std::string stem = folder + ".tarvolt-" + std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned attempt = 0;; ++attempt) {
        name = whole_path(wide_name(stem + std::to_string(attempt)));
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name that is taken, perhaps left by an earlier run, is worth another try.
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS ||
            attempt == 1000) {
            if (file != INVALID_HANDLE_VALUE) {
                FILE_DISPOSITION_INFO doomed{TRUE};
                SetFileInformationByHandle(file, FileDispositionInfo, &doomed, sizeof doomed);
            }
            return file;
        }
    }
}

// Takes the mark off the temporary file at `file` and gives it the name `target`, replacing
// what had it. Returns 0 or the error.
DWORD rename_temporary(HANDLE file, const std::wstring& target) {
    FILE_DISPOSITION_INFO kept{FALSE};
    if (!SetFileInformationByHandle(file, FileDispositionInfo, &kept, sizeof kept)) {
        return GetLastError();
    }
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), rename->FileName);
    if (!SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(bytes))) {
        const DWORD failure = GetLastError();
        FILE_DISPOSITION_INFO doomed{TRUE};
        SetFileInformationByHandle(file, FileDispositionInfo, &doomed, sizeof doomed);
        return failure;
    }
    return 0;
}

// The volume and index of the file that `name` names ("": the standard handle `which`), if it
// is a file on disk and not a folder.
bool disk_file_at(const std::string& name, DWORD which, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE handle = GetStdHandle(which);
    const bool standard = name.empty();
    if (!standard) {
        handle = CreateFileW(wide_name(name).c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
    const bool found = GetFileType(handle) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(handle, &info) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (!standard) CloseHandle(handle);
    return found;
}

// Returns 0 once all of `content` is in `file`, or the error that stopped it.
DWORD write_all(HANDLE file, std::string_view content) {
    const char* next = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const DWORD chunk = left > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, next, chunk, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        next += written;
        left -= written;
    }
    return 0;
}

}  // namespace

std::string same_file_as_input(const std::string& path, const std::vector<InputFile>& inputs) {
    BY_HANDLE_FILE_INFORMATION output{};
    if (!disk_file_at(path, STD_OUTPUT_HANDLE, output)) return "";
    for (const InputFile& input : inputs) {
        BY_HANDLE_FILE_INFORMATION read{};
        if (disk_file_at(input.name, STD_INPUT_HANDLE, read) &&
            read.dwVolumeSerialNumber == output.dwVolumeSerialNumber &&
            read.nFileIndexHigh == output.nFileIndexHigh &&
            read.nFileIndexLow == output.nFileIndexLow) {
            return "it is " + input.called;
        }
    }
    return "";
}

bool write_whole_file(const std::string& path, std::string_view content, std::string& error,
                      Keeping keeping, const std::vector<InputFile>& inputs) {
    const auto fail = [&](const std::string& why) {
        error = "cannot write " + path + ": " + why;
        return false;
    };
    if (path.empty() || path.find('\0') != std::string::npos) return fail("not a file name");
    const std::wstring target = whole_path(wide_name(path));
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return fail("it is a folder");
    }
    if (const std::string input = same_file_as_input(path, inputs); !input.empty()) {
        return fail(input);
    }

    std::wstring temporary;
    const HANDLE file = create_temporary(folder_part(path), temporary);
    if (file == INVALID_HANDLE_VALUE) return fail(system_reason(GetLastError()));
    DWORD failure = write_all(file, content);
    if (failure == 0 && keeping == Keeping::Kept && !FlushFileBuffers(file)) {
        failure = GetLastError();
    }
    if (failure == 0) failure = rename_temporary(file, target);
    // Closing the handle removes a file that is still marked.
    if (!CloseHandle(file) && failure == 0) failure = GetLastError();
    if (failure != 0) return fail(system_reason(failure));
    return true;
}

// Text mode's line ends, as the rest of the program's standard output has them.
struct StandardOutput::State {
    int error = 0;
};

StandardOutput::StandardOutput() : state_(std::make_unique<State>()) {}

StandardOutput::~StandardOutput() = default;

void StandardOutput::write(std::string_view bytes) {
    if (state_->error != 0) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        state_->error = errno != 0 ? errno : EIO;
    }
}

int StandardOutput::finish() {
    if (state_->error == 0 && std::fflush(stdout) != 0) state_->error = errno != 0 ? errno : EIO;
    return state_->error;
}

}  // namespace tarvolt

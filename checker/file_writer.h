#pragma once

// The one way every program writes a file it was asked to write (a report, a feedback file, a
// page), so that none of them leaves half a file behind, turns a device into a plain file or
// writes over a file it reads.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolt {

/// Who reads a file once it is written, which decides whether it must be on disk before it
/// takes its name.
enum class Keeping {
    Kept,  ///< a person keeps it (a page, an image): on disk first, so a crash leaves old or new
    ReadOnce,  ///< a judge reads it at once (a feedback file, a report): no wait for the disk
};

/// A file the program reads, which a file it writes must never be: its name, or "" for
/// standard input, and the words for it in a refusal ("the moves file").
struct InputFile {
    std::string name;
    std::string called;
};

/// "it is CALLED" when `path` ("": standard output) is the same regular file as one of
/// `inputs`, however either is named: by device and inode (on Windows by volume and file
/// index), through links, /dev/stdin, /proc/self/fd or a hard link. "" otherwise, and for a
/// pipe, a terminal or a device, which writing does not destroy.
std::string same_file_as_input(const std::string& path, const std::vector<InputFile>& inputs);

/// Writes `content` as the whole of the file at `path`, byte for byte. A pipe, a terminal or a
/// device already at `path` is written into where it is. Otherwise a new file in the same
/// folder takes the name once it is whole, with the mode of the file it replaces, so the file
/// is either written whole or left as it was, and a signal that ends the program meanwhile
/// leaves nothing behind; a symbolic link stays a link, and the file it leads to is the one
/// written. A path that is one of `inputs` is refused. On failure returns false with "cannot
/// write PATH: REASON" in `error`.
bool write_whole_file(const std::string& path, std::string_view content, std::string& error,
                      Keeping keeping, const std::vector<InputFile>& inputs = {});

/// Standard output for a program whose result goes there, written as write_whole_file writes:
/// a reader that has gone or a file size limit make a write fail with the system's reason
/// (EPIPE, EFBIG) instead of ending the program, and a regular file is then cut back to what
/// it held before, so that no part of the result is left in it to look whole.
class StandardOutput {
public:
    StandardOutput();
    ~StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    /// Adds `bytes`; after a failure nothing more is written.
    void write(std::string_view bytes);
    /// 0 once everything is out, else the errno of the first failure.
    int finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The path of the file `name` in `folder`, as a judge system names a feedback folder: with or
/// without a separator at its end.
inline std::string in_folder(std::string folder, std::string_view name) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + std::string(name);
}

}  // namespace tarvolt

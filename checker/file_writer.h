#pragma once

// The one way every program writes a file it was asked to write (a report, a feedback file, a
// page), so that none of them leaves half a file behind or turns a device into a plain file.

#include <string>
#include <string_view>

namespace tarvolt {

/// Writes `content` as the whole of the file at `path`, byte for byte. A pipe, a terminal or a
/// device already at `path` is written into where it is. Otherwise a new file in the same
/// folder takes the name once it is whole, with the mode of the file it replaces, so the file
/// is either written whole or left as it was; a symbolic link stays a link, and the file it
/// leads to is the one written. On failure returns false with "cannot write PATH: REASON" in
/// `error`.
bool write_whole_file(const std::string& path, std::string_view content, std::string& error);

/// The path of the file `name` in `folder`, as a judge system names a feedback folder: with or
/// without a separator at its end.
inline std::string in_folder(std::string folder, std::string_view name) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + std::string(name);
}

}  // namespace tarvolt

#pragma once

// Where every program gets the bytes it judges: one Source for a file by name, standard input,
// an open descriptor or bytes in memory, so that one file gets one verdict everywhere; and the
// one wording of why a file could not be opened or read, which each program frames its own way.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tarvolt {

/// Why a file could not be opened to judge. NotFound is the only reason that says there is
/// nothing by that name; the others are about a file that is there.
enum class OpenFailure {
    None,
    NotFound,      ///< no such file, a path through a file, an empty name, a NUL byte, too long
    Folder,        ///< a folder, not a file
    NoPermission,  ///< the file is there, but this user may not read it
    OtherError,    ///< the system could not open it for another reason (an I/O error, say)
};

/// How getting a file's bytes went: whether it opened, whether a read failed, and the errno.
struct FileTrouble {
    OpenFailure opening = OpenFailure::None;
    bool read_failed = false;  ///< a read error stopped the reading
    int error_number = 0;      ///< the errno that the system gave; 0 where it gave none
};

/// The bytes to judge, and how opening them went. It closes what it opened, and only that.
class Source {
public:
    /// A file by name, opened for reading in text mode.
    static Source named(std::string_view name);
    /// A program's file argument: "-" is standard input, anything else a name.
    static Source argument(std::string_view name);
    /// A stream that is open already, such as standard input; never closed here.
    static Source stream(std::FILE* file);
    /// Standard input. One that was closed when the program started fails at its first read.
    static Source standard_input() { return stream(stdin); }
    /// An open descriptor, which is closed with the source. A negative one is a file that could
    /// not be read at all, which to the checks is a file that cannot be opened.
    static Source descriptor(int fd);
    /// Bytes in memory, which must outlive the source.
    static Source memory(const char* bytes, std::size_t length);
    /// A file that could not be opened, for the reason given.
    static Source failed(OpenFailure failure, int error_number = 0);

    Source(Source&& other) noexcept;
    Source& operator=(Source&& other) noexcept;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source();

    /// The stream to read, or nullptr if the file could not be opened.
    std::FILE* file() const noexcept { return file_; }
    /// How opening it went.
    const FileTrouble& trouble() const noexcept { return trouble_; }

private:
    Source() = default;
    std::FILE* file_ = nullptr;
    bool owned_ = false;
    FileTrouble trouble_;
};

/// Waits until the descriptor under `file`, opened not to block, has bytes to read or has
/// ended. False if it cannot be waited for.
bool wait_until_readable(std::FILE* file) noexcept;

/// The next byte of `file` as getc gives it, or EOF at its end or on an error left in errno,
/// but waiting, as a blocking descriptor waits, where one opened not to block has none yet.
int next_byte(std::FILE* file) noexcept;

/// The one wording of a file that could not be opened or read.
struct TroubleWords {
    const char* verb;    ///< "open" for a file that is not there, else "read"
    std::string reason;  ///< ours, such as "there is no such file"; "" for no trouble
    std::string system;  ///< the system's, such as "No such file or directory"
};
TroubleWords trouble_words(const FileTrouble& trouble);

/// The trouble as one sentence that names the file by `shown_name`, such as
/// "Cannot open moves.txt: there is no such file."; "" for none.
std::string trouble_sentence(std::string_view shown_name, const FileTrouble& trouble);

}  // namespace tarvolt

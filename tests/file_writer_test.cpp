/*
 * Runs the file writer against a table of targets, such as pipes, links, devices and files under a
 * size limit, and compares the error text, the bytes that arrived and the names left behind. Each
 * row gets a fresh folder: its prepare step fills it, write_as does the write, and its check looks
 * at the result. A row that needs another user, other standard streams, a limit or a system call
 * filter is written in a forked child, which reports back through a pipe. A second test ends a
 * writer with SIGTERM while its temporary name exists.
 */
#include "checker/file_writer.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tarvolt {
namespace {

namespace fs = std::filesystem;

// Each text is 16 bytes long, more than the size limits of 4 and 12 bytes leave room for, so a
// limited write stops partway.
const std::string NEW = "the new content\n";
const std::string OLD = "the old content\n";

// Who calls the writer. Rows about permissions run as an ordinary user, since the superuser
// may write anywhere; so do rows that name something in /dev, where a writer that renames over
// its target would replace the machine's own device if it ran as the superuser.
enum class Writer { ThisProcess, OrdinaryUser };

// The writer's standard output: as it is, a pipe the test reads, a pipe whose reader has gone,
// or the file "out.txt" of the row's folder, open at its end.
enum class Output { AsItIs, Pipe, ClosedPipe, File };

// How the row writes: a whole file at its path, or its content to standard output.
enum class Through { WholeFile, StandardOutput };

// The result of one write. write_in_child fills it by position, so the order of the fields
// matters.
struct Outcome {
    bool written = false;
    std::string error;
    std::string arrived;  // what came out of the pipe or FIFO the test reads
};

// One row of the table. The rows name the fields they set, which must follow the order declared
// here; a field left out keeps a default that asks for nothing special.
struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare = {};  // what the folder holds
    std::string path;                                   // absolute, or in the row's folder
    Writer writer = Writer::ThisProcess;
    Output output = Output::AsItIs;
    const char* fifo = nullptr;          // a FIFO of the folder that the test reads from
    rlim_t file_size_limit = 0;          // the most bytes the writer may put in a file, if not 0
    std::vector<InputFile> inputs = {};  // in the row's folder; "" is standard input
    const char* input_file = nullptr;    // a file of the folder as the writer's standard input
    bool no_unnamed_files = false;       // opening an unnamed file fails, as on older systems
    Through through = Through::WholeFile;
    const char* reason = "";  // why the write fails, or "" when it is written
    // Paths relative to the row's folder, compared exactly with what is found there, folders and
    // links included. A row that leaves this out expects an empty folder.
    std::set<std::string> files_after = {};
    std::function<void(const fs::path&, const Outcome&)> check = {};
};

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void make_file(const fs::path& path, const std::string& content, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << content;
    // Set after the file is made, because the umask does not apply here. That gives out.txt its
    // full 0666, which a child running as another user needs to open it for writing.
    fs::permissions(path, static_cast<fs::perms>(mode));
}

// Uses lstat, which looks at the link itself; stat would follow it and report what it leads to. A
// missing path counts as no link.
bool is_link(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Reads until the end or an error. A pipe ends only when every writing end is closed, so callers
// close their own first. On a FIFO opened without waiting, finding no data also ends the loop.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t length;
    while ((length = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(length));
    }
    return text;
}

// As root, becomes "nobody"; as anyone else, stays. True when the process is then no superuser.
bool become_ordinary_user(uid_t uid, gid_t gid) {
    // Without root there is nothing to give up. Below, the user is changed last, since a process
    // that is no longer root could not change its groups any more.
    if (geteuid() != 0) return true;
    // A process whose user changed loses its own /proc/self, which /dev/stdout leads through.
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0 &&
           prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) == 0;
}

// Makes this process's unnamed files fail as a file system without them fails them, so that
// the writer takes a temporary name. False where the filter cannot be made.
bool refuse_unnamed_files() {
#if defined(__x86_64__)
    // The last two numbers of a jump say how many instructions to skip when its test holds and
    // when it does not. Another architecture falls to the first ALLOW, a call other than openat
    // skips 3 to the last one, and an openat with the unnamed-file bit gets EOPNOTSUPP. O_TMPFILE
    // contains O_DIRECTORY, which is masked out because JSET matches any shared bit and would
    // refuse the opening of plain folders too.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // An ordinary user may install a filter only after giving up new privileges, so that call
    // comes first. Neither step can be undone, so this must run in a child process.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    // The filter is written for x86-64 alone. Elsewhere the signal test skips on this answer, and
    // a row's child reports that it could not be set up.
    return false;
#endif
}

// What the row writes, the way it says.
bool write_row(const Case& c, const std::string& path, const std::vector<InputFile>& inputs,
               std::string& error) {
    if (c.through == Through::WholeFile) {
        return write_whole_file(path, NEW, error, Keeping::Kept, inputs);
    }
    StandardOutput out;
    out.write(NEW);
    const int failure = out.finish();
    // The wording matches what the rows expect of write_whole_file, so one comparison serves both
    // ways. The path is used for this message alone: a row with "-" gets its folder followed by
    // "/-", here and in the expected text.
    if (failure != 0) error = "cannot write " + path + ": " + std::strerror(failure);
    return failure == 0;
}

// The write, done in a child process whose user and standard output the row chooses. The
// child makes its own pipe once it is the user, as that user's shell would: a pipe of
// another user's cannot be opened again through /dev/stdout.
Outcome write_in_child(const Case& c, const fs::path& folder, const std::string& path,
                       const std::vector<InputFile>& inputs) {
    // Looked up before the fork, so that the child needs just the two numbers.
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    int result[2];
    if (pipe(result) != 0) return {false, "no pipe", ""};
    const pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        // Stays in place if a step of the setup fails, since write_row is then not reached, and so
        // becomes the error that the parent reports.
        std::string error = "the child could not set up the row";
        std::string arrived;
        bool written = false;
        int output[2] = {-1, -1};
        if (c.input_file) {
            // Opened before the change of user, so the test's own rights decide whether it can be
            // read.
            const int file = open((folder / c.input_file).c_str(), O_RDONLY);
            dup2(file, STDIN_FILENO);
            close(file);
        }
        // Each condition passes at once unless the row asks for its step, and the first that fails
        // skips the write. The change of user comes first, so that the pipe belongs to the new
        // user.
        if ((c.writer == Writer::ThisProcess || become_ordinary_user(uid, gid)) &&
            (!c.no_unnamed_files || refuse_unnamed_files()) &&
            (c.output != Output::Pipe || pipe(output) == 0)) {
            if (c.output == Output::Pipe) {
                dup2(output[1], STDOUT_FILENO);
                // Standard output must be the sole writing end left, or the drain below would wait
                // for an end that never comes.
                close(output[1]);
            } else if (c.output == Output::ClosedPipe && pipe(output) == 0) {
                // With its only reader gone, writing to the pipe raises SIGPIPE, which kills a
                // process that neither ignores nor blocks it; otherwise the write fails with
                // EPIPE, the "Broken pipe" of the rows.
                close(output[0]);
                dup2(output[1], STDOUT_FILENO);
                close(output[1]);
            } else if (c.output == Output::File) {
                const int file = open((folder / "out.txt").c_str(), O_WRONLY);
                // Standard output shares this offset after dup2, so a plain write to it goes after
                // what the file holds. Without the seek it would overwrite from byte 0.
                lseek(file, 0, SEEK_END);
                dup2(file, STDOUT_FILENO);
                close(file);
            }
            if (c.file_size_limit != 0) {
                // The limit is on the size of the file, not on the bytes written: with 12, the 8
                // bytes of "earlier\n" leave room for 4 of the 16 in NEW. Pipes are not bound by
                // it, so the report to the parent still gets through.
                const rlimit limit{c.file_size_limit, c.file_size_limit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            written = write_row(c, path, inputs, error);
            if (c.output == Output::Pipe) {
                // Closes the last writing end, so that drain finds the end of the pipe. Nothing
                // reads before this point, so the content has to fit in the pipe's buffer, as 16
                // bytes do.
                close(STDOUT_FILENO);
                arrived = drain(output[0]);
            }
        }
        // A flag, the length of what arrived, a newline, then both texts with nothing between
        // them. If NEW arrived and there is no error, the message is "116\n" followed by NEW.
        const std::string message =
            (written ? "1" : "0") + std::to_string(arrived.size()) + "\n" + arrived + error;
        const ssize_t sent = write(result[1], message.data(), message.size());
        // Unlike exit, _exit does not flush output buffers copied from the parent or run its exit
        // handlers. Returning instead would carry on with the test in a second process.
        _exit(sent == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    // If the parent kept its copy of the writing end, its own drain would never end.
    close(result[1]);
    const std::string message = drain(result[0]);
    close(result[0]);
    int status = 0;
    // Waits only after reading, so that a child with a message larger than the pipe's buffer
    // cannot block for good.
    waitpid(child, &status, 0);
    const std::size_t line_end = message.find('\n');
    // A child killed by a signal sends nothing, so a writer that dies of SIGPIPE or SIGXFSZ ends
    // up here and its row fails on the error text.
    if (message.empty() || line_end == std::string::npos)
        return {false, "the child said nothing", ""};
    // For "116\n" the newline is at index 3, so the two characters after the flag give 16; the
    // arrived text takes the next 16 bytes and the error is the rest.
    const std::size_t length = std::stoul(message.substr(1, line_end - 1));
    return {message[0] == '1', message.substr(line_end + 1 + length),
            message.substr(line_end + 1, length)};
}

// Turns the row's names into paths in its folder, then picks the process that does the write.
Outcome write_as(const Case& c, const fs::path& folder) {
    const std::string path = c.path[0] == '/' ? c.path : (folder / c.path).string();
    // Opened before the write without waiting, so that the writer finds its reader there.
    const int fifo =
        c.fifo ? open((folder / c.fifo).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    std::vector<InputFile> inputs;
    for (const InputFile& input : c.inputs) {
        // An empty name is passed on as it is, to mean standard input; joined to the folder, it
        // would name the folder itself.
        inputs.push_back({input.name.empty() ? "" : (folder / input.name).string(), input.called});
    }
    Outcome outcome;
    // User, streams, limits and filter belong to the whole process, and some cannot be set back,
    // so only a row that changes none of them is written here.
    if (c.writer == Writer::ThisProcess && c.output == Output::AsItIs && c.file_size_limit == 0 &&
        !c.input_file && !c.no_unnamed_files && c.through == Through::WholeFile) {
        outcome.written = write_row(c, path, inputs, outcome.error);
    } else {
        outcome = write_in_child(c, folder, path, inputs);
    }
    if (fifo >= 0) {
        // The descriptor held open since before the write keeps the content in the FIFO after the
        // writer has closed its end.
        outcome.arrived = drain(fifo);
        close(fifo);
    }
    return outcome;
}

// Lists folders and links as entries of their own. The iterator does not go into folders that
// links lead to, so nothing outside is counted.
std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(entry.path().lexically_relative(folder).generic_string());
    }
    return names;
}

// Names that the writer, or the former one, would have left in /dev.
std::set<std::string> leftovers_in_dev() {
    std::set<std::string> names;
    std::error_code error;
    // With the error code, a /dev that cannot be opened gives an empty set instead of an
    // exception. The caller compares a set from before the write with one from after, so names
    // already there do no harm.
    for (const auto& entry : fs::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".tarvolt-", 0) == 0 || name.find(".partial") != std::string::npos) {
            names.insert(name);
        }
    }
    return names;
}

// The file type and permissions of the name itself, without following a link. A missing file gives
// 0, which matches no type.
mode_t mode_of(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// The permission bits in octal, as ls and chmod write them.
std::string permissions_of(const fs::path& path) {
    char text[8];
    // The mask drops the file type, which leaves at most four octal digits: 0100640 becomes
    // "0640".
    std::snprintf(text, sizeof text, "%04o", mode_of(path) & 07777);
    return text;
}

std::string permissions_for_new_file() {
    // The umask can be read only by setting it, so it is put back at once. With a umask of 022 the
    // result is "0644".
    const mode_t mask = umask(0);
    umask(mask);
    char text[8];
    std::snprintf(text, sizeof text, "%04o", 0666 & ~mask);
    return text;
}

// Folders in a row's folder that make a path of 4,092 bytes to a file "r" in the last, though
// a temporary name beside it would be longer than any path.
std::vector<std::string> long_path_folders() {
    // The six X are replaced by as many letters, so the length is known before any folder exists.
    // The template has to stay the same as in Folder, or the path misses its 4,092 bytes.
    std::size_t length = (fs::temp_directory_path() / "tarvolt-writer-XXXXXX").string().size();
    std::vector<std::string> names;
    // Each folder adds 201 bytes with its slash, and 4 are kept for a slash, a last name of at
    // least one letter and "/r". From /tmp the length starts at 26, and 20 folders bring it to
    // 4046; the last name then gets 43 letters, and 4046 + 1 + 43 + 2 = 4092.
    while (length + 201 + 4 <= 4092) {
        names.emplace_back(200, 'd');
        length += 201;
    }
    names.emplace_back(4092 - 2 - length - 1, 'e');
    return names;
}

std::string joined(const std::vector<std::string>& names, std::size_t count) {
    std::string path;
    // The first name gets no slash, since a path that starts with one would replace the folder it
    // is joined to.
    for (std::size_t i = 0; i < count; ++i) path += (i == 0 ? "" : "/") + names[i];
    return path;
}

// The constants below and the table read this while they are being initialized, which within one
// file goes in order of definition, so it has to stay above them.
const std::vector<std::string> LONG_FOLDERS = long_path_folders();
const std::string LONG_PATH = joined(LONG_FOLDERS, LONG_FOLDERS.size()) + "/r";

std::set<std::string> long_path_files() {
    std::set<std::string> names = {LONG_PATH};
    // The folders on the way are entries too, so each leading part of the path is expected beside
    // the file.
    for (std::size_t i = 1; i <= LONG_FOLDERS.size(); ++i) names.insert(joined(LONG_FOLDERS, i));
    return names;
}

// One name at the longest that Linux allows, 255 bytes, and one a byte longer.
const std::string NAME_255(255, 'n');
const std::string NAME_256(256, 'n');

// Rows do not depend on each other, as each has its own folder. A reason is the system's own
// English error text or, for a refused input, the name the row gives that input.
const Case cases[] = {
    {.name = "standard output that is a pipe, as an ordinary user",
     .path = "/dev/stdout",
     .writer = Writer::OrdinaryUser,
     .output = Output::Pipe,
     .check =
         [](const fs::path&, const Outcome& outcome) {
             EXPECT_EQ(outcome.arrived, NEW);
             // A writer that renamed a new file over its target would leave a regular file here.
             EXPECT_TRUE(is_link("/dev/stdout"));
         }},
    {.name = "standard output that is a regular file: added at its end",
     .prepare = [](const fs::path& folder) { make_file(folder / "out.txt", "earlier\n", 0666); },
     .path = "/dev/stdout",
     .writer = Writer::OrdinaryUser,
     .output = Output::File,
     .files_after = {"out.txt"},
     .check =
         [](const fs::path& folder, const Outcome&) {
             // Shows that the file was neither emptied first nor overwritten from its start.
             EXPECT_EQ(contents(folder / "out.txt"), "earlier\n" + NEW);
             EXPECT_TRUE(is_link("/dev/stdout"));
         }},
    {.name = "a FIFO: its reader gets the content, and it stays a FIFO",
     .prepare = [](const fs::path& folder) { mkfifo((folder / "pipe").c_str(), 0644); },
     .path = "pipe",
     .fifo = "pipe",
     .files_after = {"pipe"},
     .check =
         [](const fs::path& folder, const Outcome& outcome) {
             EXPECT_EQ(outcome.arrived, NEW);
             EXPECT_TRUE(S_ISFIFO(mode_of(folder / "pipe")));
         }},
    {.name = "relative links, each from its own folder: the links stay, the file gets it",
     .prepare =
         [](const fs::path& folder) {
             make_file(folder / "real.txt", OLD);
             fs::create_directory(folder / "sub");
             // Counted from "sub", this leads to real.txt beside "link". Counted from the row's
             // folder, it would lead outside it.
             fs::create_symlink("../real.txt", folder / "sub/hop");
             fs::create_symlink("sub/hop", folder / "link");
         },
     .path = "link",
     .files_after = {"link", "real.txt", "sub", "sub/hop"},
     .check =
         [](const fs::path& folder, const Outcome&) {
             EXPECT_EQ(contents(folder / "real.txt"), NEW);
             ASSERT_TRUE(is_link(folder / "link"));
             // The text of each link is compared as well, since a link replaced by one straight to
             // real.txt would still give the right content.
             EXPECT_EQ(fs::read_symlink(folder / "link"), "sub/hop");
             ASSERT_TRUE(is_link(folder / "sub/hop"));
             EXPECT_EQ(fs::read_symlink(folder / "sub/hop"), "../real.txt");
         }},
    {.name = "a link to nothing yet: the file it names is made",
     .prepare = [](const fs::path& folder) { fs::create_symlink("made.txt", folder / "link"); },
     .path = "link",
     .files_after = {"link", "made.txt"},
     .check =
         [](const fs::path& folder, const Outcome&) {
             EXPECT_EQ(contents(folder / "made.txt"), NEW);
             EXPECT_TRUE(is_link(folder / "link"));
         }},
    {.name = "a file named NAME.partial beside it is left alone",
     .prepare =
         [](const fs::path& folder) {
             make_file(folder / "report.txt", OLD);
             make_file(folder / "report.txt.partial", "someone else's\n");
         },
     .path = "report.txt",
     .files_after = {"report.txt", "report.txt.partial"},
     .check =
         [](const fs::path& folder, const Outcome&) {
             EXPECT_EQ(contents(folder / "report.txt"), NEW);
             EXPECT_EQ(contents(folder / "report.txt.partial"), "someone else's\n");
         }},
    {.name = "a link named NAME.partial beside it is not followed",
     .prepare =
         [](const fs::path& folder) {
             make_file(folder / "report.txt", OLD);
             make_file(folder / "victim.txt", "victim\n");
             // A writer that used this as its temporary name would write through the link into
             // victim.txt.
             fs::create_symlink("victim.txt", folder / "report.txt.partial");
         },
     .path = "report.txt",
     .files_after = {"report.txt", "report.txt.partial", "victim.txt"},
     .check =
         [](const fs::path& folder, const Outcome&) {
             EXPECT_EQ(contents(folder / "report.txt"), NEW);
             EXPECT_FALSE(is_link(folder / "report.txt"));
             EXPECT_TRUE(is_link(folder / "report.txt.partial"));
             EXPECT_EQ(contents(folder / "victim.txt"), "victim\n");
         }},
    {.name = "a read-only folder, as an ordinary user: the old file stays",
     .prepare =
         [](const fs::path& folder) {
             fs::create_directory(folder / "locked");
             make_file(folder / "locked/report.txt", OLD);
             // Done last, as an ordinary user could not make the file in it afterwards. Making or
             // renaming a file needs write permission on the folder, not on the file.
             fs::permissions(folder / "locked", static_cast<fs::perms>(0555));
         },
     .path = "locked/report.txt",
     .writer = Writer::OrdinaryUser,
     .reason = "Permission denied",
     .files_after = {"locked", "locked/report.txt"},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / "locked/report.txt"), OLD); }},
    {.name = "a name of 255 bytes",
     .path = NAME_255,
     .files_after = {NAME_255},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / NAME_255), NEW); }},
    {.name = "a name of 256 bytes", .path = NAME_256, .reason = "File name too long"},
    {.name = "a full disk, as an ordinary user",
     .path = "/dev/full",
     .writer = Writer::OrdinaryUser,
     .reason = "No space left on device",
     .check = [](const fs::path&, const Outcome&) { EXPECT_TRUE(S_ISCHR(mode_of("/dev/full"))); }},
    // Faults found in review: the writer was killed by the signal, its temporary file left.
    {.name = "a file size limit: the old file stays, no temporary file is left",
     .prepare = [](const fs::path& folder) { make_file(folder / "report.txt", OLD); },
     .path = "report.txt",
     .file_size_limit = 4,
     .reason = "File too large",
     .files_after = {"report.txt"},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / "report.txt"), OLD); }},
    {.name = "standard output that is a pipe no one reads",
     .path = "/dev/stdout",
     .writer = Writer::OrdinaryUser,
     .output = Output::ClosedPipe,
     .reason = "Broken pipe"},
    {.name = "a replaced file keeps its mode",
     .prepare = [](const fs::path& folder) { make_file(folder / "report.txt", OLD, 0640); },
     .path = "report.txt",
     .files_after = {"report.txt"},
     .check =
         [](const fs::path& folder, const Outcome&) {
             EXPECT_EQ(contents(folder / "report.txt"), NEW);
             // Under the common umask of 022 a new file would get 0644, so 0640 shows that the
             // mode came from the old file.
             EXPECT_EQ(permissions_of(folder / "report.txt"), "0640");
         }},
    {.name = "a new file has the mode that the umask leaves",
     .path = "report.txt",
     .files_after = {"report.txt"},
     .check =
         [](const fs::path& folder, const Outcome&) {
             EXPECT_EQ(contents(folder / "report.txt"), NEW);
             EXPECT_EQ(permissions_of(folder / "report.txt"), permissions_for_new_file());
         }},
    // Faults found in review: a file being read was replaced when named otherwise, a path
    // near the limit failed on the temporary name, standard output ended the program.
    {.name = "a hard link to an input is refused, and the input stays",
     .prepare =
         [](const fs::path& folder) {
             make_file(folder / "in.txt", OLD);
             // Two equal names of one file, with no link to follow: neither the paths nor their
             // resolved forms show that they are the same.
             fs::create_hard_link(folder / "in.txt", folder / "report.txt");
         },
     .path = "report.txt",
     .inputs = {{"in.txt", "the moves file"}},
     .reason = "it is the moves file",
     .files_after = {"in.txt", "report.txt"},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / "in.txt"), OLD); }},
    {.name = "a symbolic link to an input is refused",
     .prepare =
         [](const fs::path& folder) {
             make_file(folder / "in.txt", OLD);
             fs::create_symlink("in.txt", folder / "report.txt");
         },
     .path = "report.txt",
     .inputs = {{"in.txt", "the instance file"}},
     .reason = "it is the instance file",
     .files_after = {"in.txt", "report.txt"},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / "in.txt"), OLD); }},
    {.name = "/dev/stdin that is the input read from standard input is refused",
     .prepare = [](const fs::path& folder) { make_file(folder / "in.txt", OLD); },
     .path = "/dev/stdin",
     .inputs = {{"", "the moves file"}},
     .input_file = "in.txt",
     .reason = "it is the moves file",
     .files_after = {"in.txt"},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / "in.txt"), OLD); }},
    {.name = "/proc/self/fd/0 that is the input is refused",
     .prepare = [](const fs::path& folder) { make_file(folder / "in.txt", OLD); },
     .path = "/proc/self/fd/0",
     .inputs = {{"", "the moves file"}},
     .input_file = "in.txt",
     .reason = "it is the moves file",
     .files_after = {"in.txt"},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / "in.txt"), OLD); }},
    {.name = "another file beside an input is written",
     .prepare = [](const fs::path& folder) { make_file(folder / "in.txt", OLD); },
     .path = "report.txt",
     .inputs = {{"in.txt", "the moves file"}, {"", "standard input"}},
     .files_after = {"in.txt", "report.txt"},
     .check =
         [](const fs::path& folder, const Outcome&) {
             EXPECT_EQ(contents(folder / "report.txt"), NEW);
             // Naming inputs refuses only a target that is one of them.
             EXPECT_EQ(contents(folder / "in.txt"), OLD);
         }},
    {.name = "a path of 4,092 bytes whose temporary name would be longer than any",
     .prepare =
         [](const fs::path& folder) {
             // Without its "/r" the path is 4,090 bytes, which a system call still takes.
             fs::create_directories(folder / joined(LONG_FOLDERS, LONG_FOLDERS.size()));
         },
     .path = LONG_PATH,
     .files_after = long_path_files(),
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / LONG_PATH), NEW); }},
    {.name = "without unnamed files: a temporary name, replaced whole, nothing left",
     .prepare = [](const fs::path& folder) { make_file(folder / "report.txt", OLD, 0640); },
     .path = "report.txt",
     .no_unnamed_files = true,
     .files_after = {"report.txt"},
     .check =
         [](const fs::path& folder, const Outcome&) {
             EXPECT_EQ(contents(folder / "report.txt"), NEW);
             // The content comes from a newly made file here, so the old mode must have been
             // carried over to it.
             EXPECT_EQ(permissions_of(folder / "report.txt"), "0640");
         }},
    {.name = "without unnamed files, under a file size limit: the old file stays",
     .prepare = [](const fs::path& folder) { make_file(folder / "report.txt", OLD); },
     .path = "report.txt",
     .file_size_limit = 4,
     .no_unnamed_files = true,
     .reason = "File too large",
     .files_after = {"report.txt"},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / "report.txt"), OLD); }},
    {.name = "/dev/stdout that is a file, under a size limit: cut back to what it held",
     .prepare = [](const fs::path& folder) { make_file(folder / "out.txt", "earlier\n", 0666); },
     .path = "/dev/stdout",
     .writer = Writer::OrdinaryUser,
     .output = Output::File,
     .file_size_limit = 12,
     .reason = "File too large",
     .files_after = {"out.txt"},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / "out.txt"), "earlier\n"); }},
    {.name = "standard output that is a pipe: all of it arrives",
     .path = "-",
     .output = Output::Pipe,
     .through = Through::StandardOutput,
     .check = [](const fs::path&, const Outcome& outcome) { EXPECT_EQ(outcome.arrived, NEW); }},
    {.name = "standard output that is a pipe no one reads: said, not a signal",
     .path = "-",
     .output = Output::ClosedPipe,
     .through = Through::StandardOutput,
     .reason = "Broken pipe"},
    {.name = "standard output that is a file, under a size limit: cut back to what it held",
     .prepare = [](const fs::path& folder) { make_file(folder / "out.txt", "earlier\n", 0666); },
     .path = "-",
     .output = Output::File,
     .file_size_limit = 12,
     .through = Through::StandardOutput,
     .reason = "File too large",
     .files_after = {"out.txt"},
     .check = [](const fs::path& folder,
                 const Outcome&) { EXPECT_EQ(contents(folder / "out.txt"), "earlier\n"); }},
};

// A fresh folder for each row, that an ordinary user may enter.
class Folder {
public:
    Folder() {
        // mkdtemp writes the unique name over the X in place, so it needs a string of its own to
        // change.
        std::string name = (fs::temp_directory_path() / "tarvolt-writer-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path_ = name;
        // mkdtemp gives the folder mode 0700, which would keep out a child that became "nobody".
        // With 0755 it may enter but not make files, so the files it writes are made beforehand.
        fs::permissions(path_, static_cast<fs::perms>(0755));
    }
    ~Folder() {
        // Errors are collected and ignored, because an exception that leaves a destructor ends the
        // program.
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(path_, error)) {
            // Gives the owner access to folders such as "locked", which could not be emptied
            // otherwise. Links are passed over, since changing permissions follows them to their
            // target.
            if (entry.is_directory(error) && !entry.is_symlink(error)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
            }
        }
        fs::remove_all(path_, error);
    }
    // A copy would remove the folder while the other object still uses it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(FileWriter, WritesEachKindOfTargetAsItIs) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed at the end of each round, after the row's checks have read it.
        const Folder folder;
        if (c.prepare) c.prepare(folder.path());
        const std::set<std::string> dev_before = leftovers_in_dev();
        const Outcome outcome = write_as(c, folder.path());
        if (*c.reason == '\0') {
            EXPECT_TRUE(outcome.written) << outcome.error;
        } else {
            EXPECT_FALSE(outcome.written);
            // Built as in write_as, because the message names the path that the writer was given.
            const std::string path = c.path[0] == '/' ? c.path : (folder.path() / c.path).string();
            EXPECT_EQ(outcome.error, "cannot write " + path + ": " + c.reason);
        }
        if (c.check) c.check(folder.path(), outcome);
        // Nothing left behind: no temporary file, nothing renamed out of the way.
        EXPECT_EQ(files_in(folder.path()), c.files_after);
        EXPECT_EQ(leftovers_in_dev(), dev_before);
    }
}

// A fault found in review: a signal while the file was written left its temporary name behind.
// Without unnamed files the writer needs one; SIGTERM is sent as soon as it appears, while a
// large file is still being written, and must leave the old file or the new one, nothing else.
// Should the write be done before the signal comes, the outcome is the same.
TEST(FileWriter, ASignalWhileATemporaryNameExistsLeavesNothing) {
    const Folder folder;
    const fs::path report = folder.path() / "report.txt";
    make_file(report, OLD);
    const int notify = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(notify, 0);
    // Watched before the fork, so that the name cannot appear unseen; events queue up until they
    // are read.
    ASSERT_GE(inotify_add_watch(notify, folder.path().c_str(), IN_CREATE), 0);
    // 64 << 20 is 67,108,864 bytes, enough that the write is likely to be still going on when the
    // signal comes.
    const std::string large(64 << 20, 'x');
    const pid_t child = fork();
    if (child == 0) {
        // The parent takes exit code 3 to mean that no filter could be made, and skips the test.
        if (!refuse_unnamed_files()) _exit(3);
        std::string error;
        write_whole_file(report.string(), large, error, Keeping::Kept);
        // A child that is done early waits here, so that it still ends by the signal and not by a
        // normal exit.
        pause();
        _exit(0);
    }
    bool named = false;
    pollfd ready{notify, POLLIN, 0};
    // A minute without an event ends the wait, so a writer that never makes such a name cannot
    // hang the test.
    while (!named && poll(&ready, 1, 60'000) == 1) {
        // One read may bring several events, each a header followed by its name. The buffer is
        // aligned because its bytes are then read as that structure.
        alignas(inotify_event) char events[4096];
        const ssize_t length = read(notify, events, sizeof events);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            named = named || std::strncmp(event->name, ".tarvolt-", 9) == 0;
            // The length counts the zero bytes that pad the name, so the sum leads to the next
            // event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(notify);
    kill(child, SIGTERM);
    int status = 0;
    // The files are looked at only after this, when the child can no longer change them.
    waitpid(child, &status, 0);
    // Comes before the checks, which a child that left with code 3 would fail.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "no seccomp filter here";
    EXPECT_TRUE(named);
    // The writer has to clean up and still die of SIGTERM, so that its parent can tell what ended
    // it.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    const std::string after = contents(report);
    // On failure the size is printed rather than up to 64 MiB of text.
    EXPECT_TRUE(after == OLD || after == large) << after.size() << " bytes";
    EXPECT_EQ(files_in(folder.path()), std::set<std::string>{"report.txt"});
}

}  // namespace
}  // namespace tarvolt

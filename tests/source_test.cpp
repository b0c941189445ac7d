// Opening the files to judge: each way a name can fail to give a file, for an instance and for
// a moves file alike, and the one wording of every opening and reading failure.

#include "checker/source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"
#include "test_files.h"

namespace tarvolt {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own holding one file, solution.txt, and one folder, folder.
class Opening : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() /
            ("tarvolt-source-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(folder_ / "folder");
        std::ofstream(folder_ / "solution.txt") << "2\n1 1\n1 1\n";
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string in_folder(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(Opening, NamesThatGiveNoFile) {
    struct Case {
        const char* name;
        std::string path;
        OpenFailure failure;
        int error_number;  // 0: whatever the system says
        const char* sentence;
    };
    const Case cases[] = {
        {"missing", in_folder("missing.txt"), OpenFailure::NotFound, ENOENT,
         "Cannot open F: there is no such file."},
        {"a path through a file (ENOTDIR)", in_folder("solution.txt/x"), OpenFailure::NotFound,
         ENOTDIR, "Cannot open F: there is no such file."},
        {"longer than any name (ENAMETOOLONG)", in_folder(std::string(5000, 'a')),
         OpenFailure::NotFound, ENAMETOOLONG, "Cannot open F: there is no such file."},
        {"empty", "", OpenFailure::NotFound, 0, "Cannot open F: there is no such file."},
        {"a NUL byte", in_folder("solution.txt") + '\0', OpenFailure::NotFound, 0,
         "Cannot open F: there is no such file."},
        {"a folder", in_folder("folder"), OpenFailure::Folder, 0, "Cannot read F: it is a folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Source source = Source::named(c.path);
        EXPECT_EQ(source.file(), nullptr);
        EXPECT_EQ(source.trouble().opening, c.failure);
        if (c.error_number != 0) {
            EXPECT_EQ(source.trouble().error_number, c.error_number);
        }
        EXPECT_EQ(trouble_sentence("F", source.trouble()), c.sentence);
        // The same for an instance and for a moves file, and the system's words for a person's
        // program are those of a missing file for every name that gives none.
        const InputCheck instance = judge_instance(Source::named(c.path));
        EXPECT_EQ(instance.fault, InputFault::NoFile);
        EXPECT_EQ(instance.file.opening, c.failure);
        const MoveCheck moves = judge_moves(Source::named(c.path));
        EXPECT_EQ(moves.fault, MoveFault::NoFile);
        EXPECT_EQ(moves.file.opening, c.failure);
        EXPECT_EQ(reason(moves, "F"), c.sentence);
        if (c.failure == OpenFailure::NotFound) {
            EXPECT_EQ(trouble_words(moves.file).system, "No such file or directory");
        }
    }
}

TEST_F(Opening, AFileOpens) {
    problem = Problem{};
    const Source source = Source::named(in_folder("solution.txt"));
    ASSERT_NE(source.file(), nullptr);
    EXPECT_EQ(source.trouble().opening, OpenFailure::None);
    EXPECT_EQ(judge_instance(source).fault, InputFault::None);
    EXPECT_EQ(problem.slice_count, 2);
}

TEST(Source, DescriptorsAndMemory) {
    // A negative descriptor is a file that the page could not read at all.
    const Source unread = Source::descriptor(-1);
    EXPECT_EQ(unread.file(), nullptr);
    EXPECT_EQ(unread.trouble().opening, OpenFailure::OtherError);
    EXPECT_EQ(unread.trouble().error_number, EIO);

    problem = Problem{};
    const std::string text = "2\n3 4\n1 3\n";
    EXPECT_EQ(judge_instance(Source::memory(text.data(), text.size())).fault, InputFault::None);
    EXPECT_EQ(problem.weight[0], 3);
    EXPECT_EQ(judge_instance(Source::memory(nullptr, 0)).fault, InputFault::SliceCount);
}

TEST(Source, ReadErrorsAreKept) {
    const auto file = testing::unreadable_file();
    const MoveCheck moves = judge_moves(Source::stream(file.get()));
    EXPECT_EQ(moves.fault, MoveFault::Unreadable);
    EXPECT_TRUE(moves.file.read_failed);
    EXPECT_EQ(moves.file.error_number, EBADF);
    EXPECT_EQ(moves.moves_made, 0);
    EXPECT_EQ(moves.faulty_move, 0);
}

// The words of every opening and reading failure, from the one function that has them.
TEST(Source, TroubleWords) {
    struct Case {
        const char* name;
        FileTrouble trouble;
        const char* sentence;
        const char* system;
    };
    const Case cases[] = {
        {"none", {}, "", ""},
        {"not found",
         {OpenFailure::NotFound, false, ENOTDIR},
         "Cannot open F: there is no such file.",
         "No such file or directory"},
        {"a folder",
         {OpenFailure::Folder, false, 0},
         "Cannot read F: it is a folder.",
         "Is a directory"},
        {"no permission",
         {OpenFailure::NoPermission, false, EACCES},
         "Cannot read F: permission denied.",
         "Permission denied"},
        {"another error",
         {OpenFailure::OtherError, false, EIO},
         "Cannot read F: Input/output error.",
         "Input/output error"},
        {"a read error",
         {OpenFailure::None, true, EIO},
         "Cannot read F: a read error stopped the reading.",
         "Input/output error"},
        {"a read error without errno",
         {OpenFailure::None, true, 0},
         "Cannot read F: a read error stopped the reading.",
         "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trouble_sentence("F", c.trouble), c.sentence);
        EXPECT_EQ(trouble_words(c.trouble).system, c.system);
    }
}

}  // namespace
}  // namespace tarvolt

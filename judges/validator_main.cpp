// An output validator for judge systems of the ICPC kind (Kattis problem packages, DOMjudge):
//
//   tarvolt-validator instance.in answer_file feedback_dir [extra args] < solver_moves
//
// Exit status 42 accepts the moves, 43 rejects them, and 1 says the judge's side is at fault
// (the arguments, an instance that fails its checks, moves that cannot be read, a feedback file
// that cannot be written). The verdict and why go to feedback_dir/judgemessage.txt, and also to
// teammessage.txt when an extra argument is "team_feedback". A judge error goes to
// judgeerror.txt and judgemessage.txt, never to the team. Standard output stays empty.
//
// The extra argument "score" (or "score_multiplier", as the 2025-09 package format names the
// file) scores accepted moves by the answer file's: it holds the setter's solution of R moves,
// and M accepted moves score min(1, R/M) in score.txt (or score_multiplier.txt). An answer that
// is missing, unreadable or not an accepted solution is then a judge error. Without either the
// answer file is not read. Other extra arguments are ignored.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "checker/file_writer.h"
#include "judges/front_end.h"
#include "judges/scoring.h"

namespace {

namespace fs = std::filesystem;

constexpr int ACCEPTED = 42;
constexpr int WRONG_ANSWER = 43;
constexpr int JUDGE_ERROR = 1;
constexpr const char* JUDGE_ERROR_FILE = "judgeerror.txt";

struct Feedback {
    const char* name;
    std::string line;
};

// The feedback folder, and the files the run reads, which no feedback file may be.
struct FeedbackFolder {
    std::string path;
    std::vector<tarvolt::InputFile> inputs;
};

// Feedback files that this run does not write, left by an earlier run in a reused folder,
// would speak for it: an old score would score a rejection, an old team message would tell
// the team of another verdict. Returns "" once none is left, else why one could not be removed.
std::string remove_stale_feedback(const FeedbackFolder& folder,
                                  const std::vector<Feedback>& files) {
    for (const char* name : {JUDGE_ERROR_FILE, "judgemessage.txt", "teammessage.txt", "score.txt",
                             "score_multiplier.txt"}) {
        bool written = false;
        for (const Feedback& file : files) written = written || std::strcmp(file.name, name) == 0;
        const std::string path = tarvolt::in_folder(folder.path, name);
        std::error_code code;
        // A pipe or a device is someone's way of reading it, not a stale file.
        if (written || !fs::is_regular_file(fs::symlink_status(path, code))) continue;
        if (!fs::remove(path, code) && code) return "cannot remove " + path + ": " + code.message();
    }
    return "";
}

// Writes the feedback files, a line each, and only then returns `status`: a verdict that cannot
// be written must not count, so a failed write is a judge error, with why on standard error,
// and leaves no feedback file of this run behind.
int conclude(const FeedbackFolder& folder, const std::vector<Feedback>& files, int status) {
    std::vector<std::string> written;
    std::string error = remove_stale_feedback(folder, files);
    for (const auto& [name, line] : files) {
        const std::string path = tarvolt::in_folder(folder.path, name);
        if (!error.empty() ||
            !tarvolt::write_whole_file(path, line + "\n", error, tarvolt::Keeping::ReadOnce,
                                       folder.inputs)) {
            // Only a file of this run's own is taken back: a pipe or a link stays.
            for (const std::string& done : written) {
                std::error_code code;
                if (fs::is_regular_file(fs::symlink_status(done, code))) fs::remove(done, code);
            }
            std::fprintf(stderr, "%s\n", error.c_str());
            // Where the judges look for why, if that file at least can be written.
            if (std::strcmp(name, JUDGE_ERROR_FILE) != 0) {
                std::string ignored;
                tarvolt::write_whole_file(tarvolt::in_folder(folder.path, JUDGE_ERROR_FILE),
                                          "Judge error: " + error + "\n", ignored,
                                          tarvolt::Keeping::ReadOnce, folder.inputs);
            }
            return JUDGE_ERROR;
        }
        written.push_back(path);
    }
    return status;
}

// The judge's side is at fault: the judge systems look for why in judgeerror.txt, and show
// judgemessage.txt to the judges.
int judge_error(const FeedbackFolder& folder, const std::string& reason) {
    const std::string message = "Judge error: " + reason;
    return conclude(folder, {{JUDGE_ERROR_FILE, message}, {"judgemessage.txt", message}},
                    JUDGE_ERROR);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolt;
    constexpr const char* USAGE =
        "usage: tarvolt-validator instance.in answer_file feedback_dir [team_feedback]"
        " [score|score_multiplier] < moves\n";
    if (asked_for_help(argc, argv)) {
        std::fputs(USAGE, stdout);
        std::fputs(
            "Judges the moves on standard input against the instance as tarvolt-checker does.\n"
            "Exit status 42 accepts them, 43 rejects them, 1 is a fault on the judge's side;\n"
            "why goes to feedback_dir/judgemessage.txt. With score or score_multiplier, an\n"
            "accepted output also gets score.txt or score_multiplier.txt, by the moves of the\n"
            "answer file's solution against its own.\n",
            stdout);
        return JUDGE_ERROR;
    }
    if (argc < 4) {
        std::fputs(USAGE, stderr);
        return JUDGE_ERROR;
    }
    // An empty name would put the feedback in the folder the validator was started in.
    if (*argv[3] == '\0') {
        std::fputs("cannot write the feedback files: the feedback folder's name is empty\n",
                   stderr);
        return JUDGE_ERROR;
    }
    // "" stands for standard input, the solver's moves.
    FeedbackFolder feedback_dir{argv[3],
                                {{argv[1], "the instance file"}, {"", "the solver's output"}}};
    if (*argv[2] != '\0') feedback_dir.inputs.push_back({argv[2], "the answer file"});
    bool team_feedback = false;
    std::vector<const char*> score_files;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "team_feedback") == 0) team_feedback = true;
        if (std::strcmp(argv[i], "score") == 0) score_files.push_back("score.txt");
        if (std::strcmp(argv[i], "score_multiplier") == 0) {
            score_files.push_back("score_multiplier.txt");
        }
    }

    std::string trouble;
    if (!load_instance(argv[1], trouble)) return judge_error(feedback_dir, trouble);
    std::int32_t answer_moves = 0;
    if (!score_files.empty() && !load_answer(argv[2], answer_moves, trouble)) {
        return judge_error(feedback_dir, trouble);
    }
    const MoveCheck moves = judge_moves(Source::standard_input());
    // The messages, then the score of accepted moves where one is asked for. What the answer
    // file holds is the judges' alone: the team's message has no word of it.
    const auto verdict = [&](const std::string& text, int status, const std::string& score,
                             const std::string& team_text) {
        std::vector<Feedback> files;
        if (team_feedback) files.push_back({"teammessage.txt", team_text});
        files.push_back({"judgemessage.txt", text});
        if (!score.empty()) {
            for (const char* name : score_files) files.push_back({name, score});
        }
        return conclude(feedback_dir, files, status);
    };
    const std::string message = explained(moves, "the solver's output");
    switch (verdict_of(moves)) {
    case Verdict::Accepted:
        break;
    case Verdict::WrongAnswer:
    case Verdict::PresentationError:
        return verdict(message, WRONG_ANSWER, "", message);
    case Verdict::JudgeError:
        return judge_error(feedback_dir, message);
    }
    if (score_files.empty()) return verdict(message, ACCEPTED, "", message);
    const Score score{answer_moves, moves.moves_made};
    return verdict(scored_text(score), ACCEPTED, score_file_text(score_value(score)), message);
}

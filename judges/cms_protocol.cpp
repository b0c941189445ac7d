#include "judges/cms_protocol.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "checker/file_writer.h"
#include "judges/front_end.h"

namespace tarvolt {

namespace {

constexpr int JUDGED = 0;
constexpr int JUDGE_ERROR = 1;

int judge_error(const std::string& reason) {
    std::fprintf(stderr, "Judge error: %s\n", reason.c_str());
    return JUDGE_ERROR;
}

// The score first: if CMS cannot have it, the verdict must not stand.
int conclude(const std::string& score, const std::string& message) {
    // A reader that has gone must not end the checker by a signal, with nothing said.
    StandardOutput out;
    out.write(score + "\n");
    if (out.finish() != 0) return judge_error("cannot write the score on standard output.");
    std::fprintf(stderr, "%s\n", message.c_str());
    return JUDGED;
}

}  // namespace

int run_cms(int argc, char** argv, Task task) {
    const char* name = task == Task::Score ? "tarvolt-cms-scorer" : "tarvolt-cms-checker";
    if (asked_for_help(argc, argv)) {
        std::printf("usage: %s input correct_output contestant_output [ignored]\n", name);
        std::fputs(task == Task::Score
                       ? "Scores the contestant's moves by the correct output's: the score on\n"
                         "standard output, why on standard error, exit status 0; 1 for a fault\n"
                         "on the judge's side.\n"
                       : "Judges the contestant's moves: 1.0 or 0.0 on standard output, why on\n"
                         "standard error, exit status 0; 1 for a fault on the judge's side.\n",
                   stdout);
        return JUDGE_ERROR;
    }
    // Some task types pass a fourth argument, which this checker has no use for.
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s input correct_output contestant_output [ignored]\n", name);
        return JUDGE_ERROR;
    }
    std::string trouble;
    if (!load_instance(argv[1], trouble)) return judge_error(trouble);
    std::int32_t answer_moves = 0;
    if (task == Task::Score && !load_answer(argv[2], answer_moves, trouble)) {
        return judge_error(one_line(trouble));
    }

    const MoveCheck moves = judge_moves(Source::named(argv[3]));
    const std::string message = one_line(explained(moves, argv[3]));
    switch (verdict_of(moves)) {
    case Verdict::Accepted:
        break;
    case Verdict::JudgeError:
        return judge_error(message);
    case Verdict::WrongAnswer:
    case Verdict::PresentationError:
        return conclude("0.0", message);
    }
    const Score score{answer_moves, moves.moves_made};
    // CMS translates only a line that is the whole of "translate:success"; anything else is
    // shown as written, so a score below the top, or one above the answer's, says why.
    if (task == Task::Check || score.moves == score.answer_moves) {
        return conclude("1.0", "translate:success");
    }
    return conclude(points_text(score_value(score)), one_line(scored_text(score)));
}

}  // namespace tarvolt

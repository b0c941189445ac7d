// An output visualiser for judge systems that show images of a judging (the 2025-09 problem
// package format's output_visualizer/):
//
//   tarvolt-visualiser instance.in answer_file feedback_dir [extra args] < solver_moves
//
// It judges the moves as tarvolt-validator does and draws where the slices stood when the check
// ended, at the faulty move or after the last one, into feedback_dir/judgeimage.svg and
// feedback_dir/teamimage.svg, and into no other file. Only the judges' image says whether the
// answer file solves the instance. Exit status 0 once both images are written; 1 when there is
// nothing to draw (an instance that fails its checks, moves that cannot be read) or an image
// cannot be written, with why on standard error; 2 for wrong arguments. Extra arguments are
// ignored.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "checker/explain.h"
#include "checker/file_writer.h"
#include "checker/help_asked.h"
#include "checker/moves.h"
#include "checker/problem.h"
#include "visualiser/drawing.h"

namespace {

constexpr int DRAWN = 0;
constexpr int NOT_DRAWN = 1;
constexpr int USAGE = 2;

constexpr const char* USAGE_TEXT =
    "Usage: tarvolt-visualiser instance.in answer_file feedback_dir [extra args] < moves\n";
constexpr const char* HELP_TEXT =
    "Judges the moves on standard input against the instance as tarvolt-checker does and\n"
    "draws the stacks at the fault, or at the end, into feedback_dir/teamimage.svg and\n"
    "feedback_dir/judgeimage.svg; only the judges' image says what the answer file holds.\n"
    "Extra arguments are ignored.\n"
    "\n"
    "Exit status: 0 once both images are drawn; 1 for an instance that fails its checks,\n"
    "moves that cannot be read or an image that cannot be written; 2 for wrong arguments,\n"
    "--help among them.\n";

// What the judges' image says of the answer file: the judges' own moves, never shown to a team.
std::string answer_line(const char* path) {
    using namespace tarvolt;
    const MoveCheck answer = judge_moves(Source::named(path));
    if (!moves_were_read(answer)) return reason(answer, "the answer file");
    if (answer.fault == MoveFault::None) {
        return "Answer file: a solution in " + grouped(answer.moves_made) + " moves.";
    }
    return "Answer file: not a solution. " + verdict_text(answer);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolt;
    // Asked for help, it answers on standard output, but with the status of wrong arguments,
    // which is what the judge would get for them.
    if (asked_for_help(argc, argv)) {
        std::fputs(USAGE_TEXT, stdout);
        std::fputs(HELP_TEXT, stdout);
        return USAGE;
    }
    if (argc < 4) {
        std::fputs(USAGE_TEXT, stderr);
        return USAGE;
    }

    // An empty name would put the images in the folder it was started in.
    if (*argv[3] == '\0') {
        std::fputs(
            "tarvolt-visualiser: cannot write the images: the feedback folder's name is "
            "empty\n",
            stderr);
        return NOT_DRAWN;
    }

    const InputCheck input = judge_instance(Source::named(argv[1]));
    if (input.fault != InputFault::None) {
        const std::string why =
            reason(input, "the instance file " + printable(argv[1], SHOWN_NAME_LIMIT));
        std::fprintf(stderr, "tarvolt-visualiser: %s\n", verdict_text(input).c_str());
        if (!why.empty()) std::fprintf(stderr, "tarvolt-visualiser: %s\n", why.c_str());
        return NOT_DRAWN;
    }

    const MoveCheck check = judge_moves(Source::standard_input());
    // Moves that could not be read have no verdict to draw.
    if (!moves_were_read(check)) {
        std::fprintf(stderr, "tarvolt-visualiser: %s\n", reason(check, "the moves").c_str());
        return NOT_DRAWN;
    }

    const std::string team = render_image(check, check.moves_made, "");
    const std::string judges = render_image(check, check.moves_made, answer_line(argv[2]));
    // An empty answer name names no file, and "" here stands for standard input.
    std::vector<InputFile> inputs = {{argv[1], "the instance file"}, {"", "the moves"}};
    if (*argv[2] != '\0') inputs.push_back({argv[2], "the answer file"});
    int status = DRAWN;
    for (const auto& [name, image] :
         {std::pair{"teamimage.svg", &team}, std::pair{"judgeimage.svg", &judges}}) {
        std::string error;
        if (!write_whole_file(in_folder(argv[3], name), *image, error, Keeping::Kept, inputs)) {
            std::fprintf(stderr, "tarvolt-visualiser: %s\n", error.c_str());
            status = NOT_DRAWN;
        }
    }
    return status;
}

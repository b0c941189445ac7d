#include "judges/testlib_protocol.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checker/file_writer.h"
#include "judges/front_end.h"

namespace tarvolt {

namespace {

struct Outcome {
    const char* word;
    const char* appes_name;
    int status;
};

// Where the verdict goes: standard error alone, or a report file in one of two forms; and the
// failure that a report which cannot be written turns it into.
struct Channel {
    Outcome fail;
    const char* report = nullptr;
    bool appes = false;
    std::vector<InputFile> inputs;  // what the report must never be: the files judged
};

std::string xml_text(std::string_view message) {
    std::string text;
    for (const char c : message) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        default:
            text += static_cast<unsigned char>(c) < 32 ? '.' : c;
        }
    }
    return text;
}

// `points` is "" for every outcome but points, whose result names them as testlib's does.
std::string appes_result(const Outcome& outcome, const std::string& points,
                         std::string_view message) {
    std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"";
    text += outcome.appes_name;
    text += '"';
    if (!points.empty()) text += " points = \"" + points + '"';
    return text + ">" + xml_text(message) + "</result>\n";
}

// The report is written whole before anything is said, so a verdict is never given and then
// taken back by a failure to write it.
int conclude(const Outcome& outcome, const std::string& text, const Channel& channel,
             const std::string& points = "") {
    // testlib puts the points at the head of the message, wherever the message goes.
    const std::string message = (points.empty() ? "" : points + " ") + one_line(text);
    if (!channel.report) {
        std::fprintf(stderr, "%s %s\n", outcome.word, message.c_str());
        return outcome.status;
    }
    const std::string content = channel.appes ? appes_result(outcome, points, message) : message;
    std::string error;
    if (!write_whole_file(channel.report, content, error, Keeping::ReadOnce, channel.inputs)) {
        std::fprintf(stderr, "%s %s\n", channel.fail.word, error.c_str());
        return channel.fail.status;
    }
    std::fputs("\nSee file to check exit message\n", stderr);
    return outcome.status;
}

}  // namespace

int run_testlib(int argc, char** argv, const TestlibCodes& codes, Task task) {
    const Outcome ok{"ok", "accepted", codes.ok};
    const Outcome wrong_answer{"wrong answer", "wrong-answer", codes.wrong_answer};
    const Outcome presentation_error{"wrong output format", "presentation-error",
                                     codes.presentation_error};
    const Outcome fail{"FAIL", "fail", codes.fail};
    const Outcome points{"points", "points", codes.points};

    const char* name = task == Task::Score ? "tarvolt-testlib-scorer" : "tarvolt-testlib-checker";
    const std::string usage = std::string("usage: ") + name +
                              " [--testset X] [--group Y] instance.in moves.out answer"
                              " [report [-appes|-APPES]]";
    if (asked_for_help(argc, argv)) {
        std::printf("%s\n", usage.c_str());
        std::fputs(task == Task::Score
                       ? "Judges moves.out against the instance and scores accepted moves by\n"
                         "the answer's: testlib's points verdict, exit status 7.\n"
                       : "Judges moves.out against the instance as tarvolt-checker does and\n"
                         "gives testlib's verdict.\n",
                   stdout);
        return codes.fail;
    }
    std::vector<const char*> files;
    bool well_formed = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--testset" || argument == "--group") {
            if (i + 1 == argc) well_formed = false;
            ++i;  // and its value
        } else {
            files.push_back(argv[i]);
        }
    }
    Channel channel{fail, nullptr, false, {}};
    if (files.size() < 3) {
        well_formed = false;
    } else if (!codes.reports) {
        // ejudge may pass more files after the answer; they are no business of the checker's.
    } else if (files.size() == 5) {
        const std::string_view form = files[4];
        channel.appes = form == "-appes" || form == "-APPES";
        well_formed = well_formed && channel.appes;
    } else if (files.size() > 5) {
        well_formed = false;
    }
    if (!well_formed) return conclude(fail, usage, channel);
    if (codes.reports && files.size() >= 4) {
        channel.report = files[3];
        // Each is a name: a file called "-" is a file. An empty one names none.
        for (const auto& [file, called] :
             {std::pair{files[0], "the instance file"}, std::pair{files[1], "the moves file"},
              std::pair{files[2], "the answer file"}}) {
            if (*file != '\0') channel.inputs.push_back({file, called});
        }
    }

    std::string trouble;
    if (!load_instance(files[0], trouble)) return conclude(fail, trouble, channel);
    std::int32_t answer_moves = 0;
    if (task == Task::Score && !load_answer(files[2], answer_moves, trouble)) {
        return conclude(fail, trouble, channel);
    }

    const MoveCheck moves = judge_moves(Source::named(files[1]));
    switch (verdict_of(moves)) {
    case Verdict::Accepted:
        break;
    case Verdict::WrongAnswer:
        return conclude(wrong_answer, explained(moves, files[1]), channel);
    case Verdict::PresentationError:
        return conclude(presentation_error, explained(moves, files[1]), channel);
    case Verdict::JudgeError:
        return conclude(fail, explained(moves, files[1]), channel);
    }
    if (task == Task::Check) {
        return conclude(ok, std::to_string(moves.moves_made) + " moves", channel);
    }
    const Score score{answer_moves, moves.moves_made};
    return conclude(points, scored_text(score), channel, points_text(score_value(score)));
}

}  // namespace tarvolt

// The words of every outcome of the checks, in one place: each sentence that names a fault of
// an instance or of its moves, and the success line. Each program frames them its own way.

#include <cstdio>

#include "checker/moves.h"
#include "checker/problem.h"

namespace tarvolt {

void format_fault(const InputCheck& check, char (&message)[MESSAGE_CAPACITY]) {
    const int slice = check.slice;
    switch (check.fault) {
    case InputFault::None:
        message[0] = '\0';
        return;
    case InputFault::NoFile:
        std::snprintf(message, sizeof message, "Input File Does Not Exist.");
        return;
    case InputFault::Unreadable:
        std::snprintf(message, sizeof message, "Bad Input: The input file could not be read.");
        return;
    case InputFault::SliceCount:
        std::snprintf(message, sizeof message,
                      "Bad Input: Number of slices N must be between 2 and 20 inclusive.");
        return;
    case InputFault::NotInteger:
        std::snprintf(message, sizeof message,
                      "Bad input: %s of slice %d (1-indexed) is not an integer.",
                      check.in_strength ? "Strength" : "Weight", slice);
        return;
    case InputFault::TooFewPairs:
        std::snprintf(message, sizeof message,
                      "Bad Input: Number of lines describing the slices is smaller than N.");
        return;
    case InputFault::TooManyPairs:
        std::snprintf(message, sizeof message,
                      "Bad Input: Number of lines describing the slices is greater than N.");
        return;
    case InputFault::WeightRange:
        std::snprintf(message, sizeof message,
                      "Bad input: Weight of slice %d (1-indexed) must be between 1 and "
                      "100,000,000 inclusive.",
                      slice);
        return;
    case InputFault::StrengthRange:
        std::snprintf(message, sizeof message,
                      "Bad input: Strength of slice %d (1-indexed) must be between 0 and "
                      "100,000,000 inclusive.",
                      slice);
        return;
    case InputFault::TooWeak:
        std::snprintf(message, sizeof message,
                      "Bad input: Strength of slice %d (1-indexed) cannot hold the slices above "
                      "it.",
                      slice);
        return;
    }
}

void print_fault(const InputCheck& check, std::FILE* out) {
    char message[MESSAGE_CAPACITY];
    format_fault(check, message);
    std::fprintf(out, "\n%s\n", message);
}

void format_fault(const MoveCheck& check, char (&message)[MESSAGE_CAPACITY]) {
    const int move = check.faulty_move;
    switch (check.fault) {
    case MoveFault::None:
        message[0] = '\0';
        return;
    case MoveFault::NoFile:
        std::snprintf(message, sizeof message, "Output File Does Not Exist.");
        return;
    case MoveFault::Unreadable:
        std::snprintf(message, sizeof message, "The output file could not be read.");
        return;
    case MoveFault::TooManyMoves:
        std::snprintf(message, sizeof message, "Number of moves must not exceed 3,000,000.");
        return;
    case MoveFault::NotAPair:
        std::snprintf(message, sizeof message, "Move #%d (1-indexed) is not a pair of integers.",
                      move);
        return;
    case MoveFault::BadLocation:
        std::snprintf(message, sizeof message, "Invalid stack index at move %d (1-indexed).", move);
        return;
    case MoveFault::Refused:
        std::snprintf(message, sizeof message, "Move #%d (1-indexed) is invalid.", move);
        return;
    case MoveFault::NotAllMoved:
        std::snprintf(message, sizeof message,
                      "By the end of your moves, some slice(s) are not at the new location .");
        return;
    case MoveFault::OutOfOrder:
        std::snprintf(
            message, sizeof message,
            "By the end of your moves, the slices at the new location are not ordered in the same "
            "way as the original location.");
        return;
    }
}

void format_success(std::int32_t move_count, char (&message)[MESSAGE_CAPACITY]) {
    std::snprintf(message, sizeof message,
                  "You have moved the tarvolt in a valid way using %d moves.", move_count);
}

void print_fault(const MoveCheck& check, std::FILE* out) {
    char message[MESSAGE_CAPACITY];
    format_fault(check, message);
    std::fprintf(out, "%s\n", message);
}

}  // namespace tarvolt

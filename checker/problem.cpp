#include "checker/problem.h"

#include "checker/int_reader.h"

namespace tarvolt {

Problem problem{};

namespace {

bool input_unreadable() {
    std::fputs("\nBad Input: The input file could not be read.\n", stdout);
    return false;
}

bool too_few_pairs() {
    std::fputs("\nBad Input: Number of lines describing the slices is smaller than N.\n", stdout);
    return false;
}

// Reads the weight or the strength (named by `field`) of one slice, numbered from 1.
bool read_entry(IntReader& reader, std::int32_t& entry, const char* field, std::int32_t slice) {
    switch (reader.read(entry)) {
    case ReadStatus::Number:
        return true;
    case ReadStatus::End:
        return too_few_pairs();
    case ReadStatus::NotNumber:
        std::printf("\nBad input: %s of slice %d (1-indexed) is not an integer.\n", field, slice);
        return false;
    case ReadStatus::Error:
        break;
    }
    return input_unreadable();
}

}  // namespace

bool read_problem(std::FILE* input_file) {
    IntReader reader(input_file);

    ReadStatus status = reader.read(problem.slice_count);
    if (status == ReadStatus::Error) return input_unreadable();
    if (status != ReadStatus::Number) problem.slice_count = 0;
    const std::int32_t n = problem.slice_count;
    if (n < MIN_SLICES || n > MAX_SLICES) {
        std::fputs("\nBad Input: Number of slices N must be between 2 and 20 inclusive.\n", stdout);
        return false;
    }

    for (std::int32_t i = 0; i < n; ++i) {
        if (!read_entry(reader, problem.weight[i], "Weight", i + 1) ||
            !read_entry(reader, problem.strength[i], "Strength", i + 1)) {
            return false;
        }
    }

    // Only white space may follow the last pair; anything else is an extra line.
    switch (reader.read(problem.weight[n])) {
    case ReadStatus::End:
        return true;
    case ReadStatus::Error:
        return input_unreadable();
    case ReadStatus::Number:
    case ReadStatus::NotNumber:
        break;
    }
    std::fputs("\nBad Input: Number of lines describing the slices is greater than N.\n", stdout);
    return false;
}

bool validate_problem() {
    std::int32_t load_above = 0;
    for (std::int32_t i = 0; i < problem.slice_count; ++i) {
        const std::int32_t slice = i + 1;
        const std::int32_t weight = problem.weight[i];
        const std::int32_t strength = problem.strength[i];
        if (weight < 1 || weight > MAX_WEIGHT) {
            std::printf(
                "\nBad input: Weight of slice %d (1-indexed) must be between 1 and "
                "100,000,000 inclusive.\n",
                slice);
            return false;
        }
        if (strength < 0 || strength > MAX_STRENGTH) {
            std::printf(
                "\nBad input: Strength of slice %d (1-indexed) must be between 0 and "
                "100,000,000 inclusive.\n",
                slice);
            return false;
        }
        if (strength < load_above) {
            std::printf(
                "\nBad input: Strength of slice %d (1-indexed) cannot hold the slices "
                "above it.\n",
                slice);
            return false;
        }
        load_above += weight;
    }
    return true;
}

}  // namespace tarvolt

#include "checker/problem.h"

#include "checker/int_reader.h"
#include "checker/source.h"

namespace tarvolt {

Problem problem{};

namespace {

InputCheck fault(InputFault kind, std::int32_t slice = 0, bool in_strength = false) {
    return {kind, slice, in_strength, {}};
}

InputCheck unreadable(const IntReader& reader) {
    InputCheck check = fault(InputFault::Unreadable);
    check.file.read_failed = true;
    check.file.error_number = reader.error_number();
    return check;
}

// Reads the weight or the strength of one slice, numbered from 1.
InputCheck read_entry(IntReader& reader, std::int32_t& entry, std::int32_t slice, bool strength) {
    switch (reader.read(entry)) {
    case ReadStatus::Number:
        return {};
    case ReadStatus::End:
        return fault(InputFault::TooFewPairs);
    case ReadStatus::NotNumber:
        return fault(InputFault::NotInteger, slice, strength);
    case ReadStatus::Error:
        break;
    }
    return unreadable(reader);
}

bool report(const InputCheck& check) {
    if (check.fault == InputFault::None) return true;
    print_fault(check, stdout);
    return false;
}

}  // namespace

InputCheck judge_input_file(std::FILE* input_file) {
    IntReader reader(input_file);

    const ReadStatus status = reader.read(problem.slice_count);
    if (status == ReadStatus::Error) return unreadable(reader);
    if (status != ReadStatus::Number) problem.slice_count = 0;
    const std::int32_t n = problem.slice_count;
    if (n < MIN_SLICES || n > MAX_SLICES) return fault(InputFault::SliceCount);

    for (std::int32_t i = 0; i < n; ++i) {
        for (const bool strength : {false, true}) {
            std::int32_t& entry = strength ? problem.strength[i] : problem.weight[i];
            const InputCheck check = read_entry(reader, entry, i + 1, strength);
            if (check.fault != InputFault::None) return check;
        }
    }

    // Only white space may follow the last pair; anything else is an extra line.
    switch (reader.read(problem.weight[n])) {
    case ReadStatus::End:
        return {};
    case ReadStatus::Error:
        return unreadable(reader);
    case ReadStatus::Number:
    case ReadStatus::NotNumber:
        break;
    }
    return fault(InputFault::TooManyPairs);
}

InputCheck judge_instance(const Source& source) {
    if (!source.file()) {
        InputCheck no_file = fault(InputFault::NoFile);
        no_file.file = source.trouble();
        return no_file;
    }
    const InputCheck check = judge_input_file(source.file());
    return check.fault == InputFault::None ? judge_problem() : check;
}

InputCheck judge_problem() {
    std::int32_t load_above = 0;
    for (std::int32_t i = 0; i < problem.slice_count; ++i) {
        const std::int32_t weight = problem.weight[i];
        const std::int32_t strength = problem.strength[i];
        if (weight < 1 || weight > MAX_WEIGHT) return fault(InputFault::WeightRange, i + 1);
        if (strength < 0 || strength > MAX_STRENGTH) return fault(InputFault::StrengthRange, i + 1);
        if (strength < load_above) return fault(InputFault::TooWeak, i + 1);
        load_above += weight;
    }
    return {};
}

bool read_problem(std::FILE* input_file) {
    return report(judge_input_file(input_file));
}

bool validate_problem() {
    return report(judge_problem());
}

}  // namespace tarvolt

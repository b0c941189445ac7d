#pragma once

// A second, plain implementation of the checker's verdicts, written for clarity and not for
// speed: whole files in memory, numbers as digit strings, stacks as vectors, and the load rule
// as a walk down the destination. The unit tests, the property test and the fuzz targets hold
// the checker against it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolt::reference {

struct Token {
    enum Kind { Number, End, NotNumber } kind;
    std::int32_t value;  // for a Number: clamped to the 32-bit range
};

/// The file's items as "%d" reads them, ending with the first End or NotNumber.
inline std::vector<Token> tokens(std::string_view bytes) {
    // Nothing after a Ctrl-Z byte is part of the file.
    bytes = bytes.substr(0, bytes.find('\x1a'));
    const auto is_space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };

    std::vector<Token> items;
    std::size_t i = 0;
    for (;;) {
        while (i < bytes.size() && is_space(bytes[i])) ++i;
        if (i == bytes.size()) {
            items.push_back({Token::End, 0});
            return items;
        }
        bool negative = false;
        if (bytes[i] == '+' || bytes[i] == '-') negative = bytes[i++] == '-';
        if (i == bytes.size() || !is_digit(bytes[i])) {
            items.push_back({Token::NotNumber, 0});
            return items;
        }
        std::string digits;
        while (i < bytes.size() && is_digit(bytes[i])) digits += bytes[i++];
        digits.erase(0, digits.find_first_not_of('0'));
        const std::int64_t magnitude = digits.size() > 10 ? INT64_MAX
                                       : digits.empty()   ? 0
                                                          : std::stoll(digits);
        std::int64_t value = negative ? -magnitude : magnitude;
        if (value > INT32_MAX) value = INT32_MAX;
        if (value < INT32_MIN) value = INT32_MIN;
        items.push_back({Token::Number, static_cast<std::int32_t>(value)});
    }
}

struct Instance {
    std::vector<std::int64_t> weight;
    std::vector<std::int64_t> strength;
};

/// What the checker prints for this input file ("" when it passes), and the instance it read.
inline std::string judge_input(std::string_view bytes, Instance& instance) {
    const std::vector<Token> items = tokens(bytes);
    instance = {};
    const std::string n_range =
        "\nBad Input: Number of slices N must be between 2 and 20 inclusive.\n";
    if (items[0].kind != Token::Number || items[0].value < 2 || items[0].value > 20) return n_range;
    const int n = items[0].value;

    std::size_t next = 1;
    for (int slice = 1; slice <= n; ++slice) {
        for (const char* field : {"Weight", "Strength"}) {
            const Token& item = items[next++];
            if (item.kind == Token::End) {
                return "\nBad Input: Number of lines describing the slices is smaller than N.\n";
            }
            if (item.kind == Token::NotNumber) {
                return "\nBad input: " + std::string(field) + " of slice " + std::to_string(slice) +
                       " (1-indexed) is not an integer.\n";
            }
            (field[0] == 'W' ? instance.weight : instance.strength).push_back(item.value);
        }
    }
    if (items[next].kind != Token::End) {
        return "\nBad Input: Number of lines describing the slices is greater than N.\n";
    }

    std::int64_t above = 0;
    for (std::size_t i = 0; i < instance.weight.size(); ++i) {
        const std::string slice = std::to_string(i + 1);
        if (instance.weight[i] < 1 || instance.weight[i] > 100'000'000) {
            return "\nBad input: Weight of slice " + slice +
                   " (1-indexed) must be between 1 and 100,000,000 inclusive.\n";
        }
        if (instance.strength[i] < 0 || instance.strength[i] > 100'000'000) {
            return "\nBad input: Strength of slice " + slice +
                   " (1-indexed) must be between 0 and 100,000,000 inclusive.\n";
        }
        if (instance.strength[i] < above) {
            return "\nBad input: Strength of slice " + slice +
                   " (1-indexed) cannot hold the slices above it.\n";
        }
        above += instance.weight[i];
    }
    return "";
}

/// Each location from its bottom slice up; slice indices from 0.
using Stacks = std::vector<std::vector<std::size_t>>;

inline Stacks starting_stacks(const Instance& instance) {
    Stacks stacks(3);
    for (std::size_t s = instance.weight.size(); s > 0; --s) stacks[0].push_back(s - 1);
    return stacks;
}

/// The load rule, walked down the destination: locations 0 to 2.
inline bool allowed(const Instance& instance, const Stacks& stacks, std::size_t from,
                    std::size_t to) {
    if (stacks[from].empty() || from == to) return false;
    std::int64_t load = instance.weight[stacks[from].back()];
    for (auto s = stacks[to].rbegin(); s != stacks[to].rend(); ++s) {
        if (load > instance.strength[*s]) return false;
        load += instance.weight[*s];
    }
    return true;
}

inline bool solved(const Stacks& stacks) {
    const std::size_t n = stacks[2].size();
    if (!stacks[0].empty() || !stacks[1].empty()) return false;
    for (std::size_t k = 0; k < n; ++k) {
        if (stacks[2][n - 1 - k] != k) return false;
    }
    return true;
}

/// What the checker prints for these moves on a valid instance; "pass N" when they solve it.
inline std::string judge_moves(const Instance& instance, std::string_view bytes) {
    const std::vector<Token> items = tokens(bytes);
    Stacks stacks = starting_stacks(instance);
    std::size_t next = 0;
    std::int64_t moves = 0;
    for (;;) {
        const Token first = items[next];
        if (first.kind == Token::End) break;
        ++moves;
        const std::string number = std::to_string(moves);
        if (moves > 3'000'000) return "Number of moves must not exceed 3,000,000.\n";
        if (first.kind == Token::NotNumber || items[next + 1].kind != Token::Number) {
            return "Move #" + number + " (1-indexed) is not a pair of integers.\n";
        }
        const std::int32_t from = first.value;
        const std::int32_t to = items[next + 1].value;
        next += 2;
        if (from < 1 || from > 3 || to < 1 || to > 3) {
            return "Invalid stack index at move " + number + " (1-indexed).\n";
        }
        std::vector<std::size_t>& source = stacks[static_cast<std::size_t>(from - 1)];
        std::vector<std::size_t>& destination = stacks[static_cast<std::size_t>(to - 1)];
        if (!allowed(instance, stacks, static_cast<std::size_t>(from - 1),
                     static_cast<std::size_t>(to - 1))) {
            return "Move #" + number + " (1-indexed) is invalid.\n";
        }
        destination.push_back(source.back());
        source.pop_back();
    }

    if (!stacks[0].empty() || !stacks[1].empty()) {
        return "By the end of your moves, some slice(s) are not at the new location .\n";
    }
    if (!solved(stacks)) {
        return "By the end of your moves, the slices at the new location are not ordered in "
               "the same way as the original location.\n";
    }
    return "pass " + std::to_string(moves);
}

}  // namespace tarvolt::reference

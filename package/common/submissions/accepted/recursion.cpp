// The classic recursion: to move the top k slices from one location to another, move the top
// k - 1 out of the way, the k-th to its place, then the k - 1 back onto it. Every location then
// holds slices in their starting order, so no slice ever bears more than it did at the start.
#include <cstddef>
#include <cstdio>
#include <string>

static std::string moves;

static void move_slices(int count, char from, char to, char via) {
    if (count == 0) return;
    move_slices(count - 1, from, via, to);
    moves += from;
    moves += ' ';
    moves += to;
    moves += '\n';
    move_slices(count - 1, via, to, from);
}

int main() {
    int n = 0;
    if (std::scanf("%d", &n) != 1 || n < 0 || n > 20) return 1;
    moves.reserve(std::size_t{4} << n);
    move_slices(n, '1', '3', '2');
    std::fwrite(moves.data(), 1, moves.size(), stdout);
    return 0;
}

// The recursion with each move written "1,3": a comma is not white space, so no move is a pair
// of integers.
#include <cstdio>
#include <string>

static std::string moves;

static void move_slices(int count, char from, char to, char via) {
    if (count == 0) return;
    move_slices(count - 1, from, via, to);
    moves += from;
    moves += ',';
    moves += to;
    moves += '\n';
    move_slices(count - 1, via, to, from);
}

int main() {
    int n = 0;
    if (std::scanf("%d", &n) != 1 || n < 0 || n > 20) return 1;
    move_slices(n, '1', '3', '2');
    std::fwrite(moves.data(), 1, moves.size(), stdout);
    return 0;
}

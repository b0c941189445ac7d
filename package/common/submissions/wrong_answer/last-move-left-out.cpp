// The recursion without its last move: slice 1 is left behind, so not every slice ends at
// location 3.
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
    if (std::scanf("%d", &n) != 1 || n < 1 || n > 20) return 1;
    move_slices(n, '1', '3', '2');
    moves.resize(moves.size() - 4);
    std::fwrite(moves.data(), 1, moves.size(), stdout);
    return 0;
}

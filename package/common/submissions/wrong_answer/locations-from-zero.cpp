// The recursion with the locations numbered 0 to 2, as they are inside a program.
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
    move_slices(n, '0', '2', '1');
    std::fwrite(moves.data(), 1, moves.size(), stdout);
    return 0;
}

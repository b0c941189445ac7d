// Every slice straight from location 1 to location 3: the stack arrives upside down, if the
// slices can bear it at all.
#include <cstdio>

int main() {
    int n = 0;
    if (std::scanf("%d", &n) != 1) return 1;
    for (int i = 0; i < n; ++i) std::puts("1 3");
    return 0;
}

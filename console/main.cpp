#include "console/dialogue.h"

int main() {
    return tarvolt::run_checker();
}

/*
 * Exits with 0 when lib(), linked from elsewhere, returns 2.
 */
#include "lib/a.h"
#include "lib/b.h"

int lib();
int main() { return lib() == 2 ? 0 : 1; }

/*
 * Defines lib() through b(), so it returns 2 to main().
 */
#include "lib/b.h"

#include <cstdio>

int lib() { return b(); }

#include "lib/missing.h"

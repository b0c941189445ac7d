/*
 * Builds b() on a() from its own include, giving 2.
 */
#pragma once
#include "a.h"

inline int b() { return a() + 1; }

#pragma once
// a: [brackets]; semicolons; a \ backslash, "quotes"
inline int a() { return 1; }

#pragma once

#include <cstdio>

namespace tarvolt {

/// Makes `stream` write its bytes as they are, with no line-end translation, so that a
/// generated file is the same on every platform.
void make_binary(std::FILE* stream);

}  // namespace tarvolt

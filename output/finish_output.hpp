#pragma once

#include <cstdio>

// Flushes `out` and reports whether everything written to it arrived. On a write error it writes
// "PROGRAM: write error: REASON" to `diagnostics` (without ": REASON" when the system gave none)
// and returns 1, else it returns 0. Meant as the value main returns, after the last line.
[[nodiscard]] int finishOutput(const char* programName, std::FILE* out = stdout,
                               std::FILE* diagnostics = stderr);

#pragma once

// Flushes standard output and reports whether everything written to it arrived. On a write error
// it writes "PROGRAM: write error: REASON" to standard error and returns 1, else it returns 0.
// Meant as the value main returns, after the last line is written.
[[nodiscard]] int finishOutput(const char* programName);

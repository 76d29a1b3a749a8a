#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Stands in for standard output while a drawing performs a program's steps: the program's own
// printing functions write to `stream`, and text() is everything written so far.
namespace draw {

struct ProgramOutput {
    ProgramOutput();
    ProgramOutput(const ProgramOutput&) = delete;
    ProgramOutput& operator=(const ProgramOutput&) = delete;
    ProgramOutput(ProgramOutput&&) = delete;
    ProgramOutput& operator=(ProgramOutput&&) = delete;
    ~ProgramOutput();

    [[nodiscard]] std::string text();

    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = nullptr;
};

}  // namespace draw

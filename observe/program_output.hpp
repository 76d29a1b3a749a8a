#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "observe/trace.hpp"

// Stands in for standard output while a drawing performs a program's steps: the program's own
// printing functions write to `stream`, and text() is everything written so far. The stream is
// unbuffered, so each write arrives when the program makes it; with an observer, each is marked
// with how many records the observer had made by then.
namespace observe {

// No run the drawings perform writes more than a few hundred bytes. A printing loop that never
// ends, which only a fault in the list code can make, would fill the memory instead: past this
// many bytes the process ends with kRunawayStatus and a line on standard error.
inline constexpr std::size_t kOutputLimit = std::size_t{1} << 20U;
inline constexpr int kRunawayStatus = 2;

struct ProgramOutput {
    explicit ProgramOutput(Observer watching = {});
    ProgramOutput(const ProgramOutput&) = delete;
    ProgramOutput& operator=(const ProgramOutput&) = delete;
    ProgramOutput(ProgramOutput&&) = delete;
    ProgramOutput& operator=(ProgramOutput&&) = delete;
    ~ProgramOutput();

    [[nodiscard]] std::string text() const;

    Observer observer;
    std::string written;
    // With an observer, after each write: how many records the observer had made, and how much was
    // written.
    std::vector<std::pair<std::size_t, std::size_t>> marks;
    std::FILE* stream = nullptr;
};

}  // namespace observe

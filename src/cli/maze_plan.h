// A maze as make builds it, shared by make and book: the options read into a plan, and one
// maze grown (and solved) from it with a seed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "cli/output_formats.h"
#include "model/maze_setup.h"
#include "view/mask.h"

namespace tarnwick::cli {

// A cell, C,R[,L], or a rectangle of cells, C1,R1,C2,R2[,L], as the command line gives it.
struct CellSpan {
    std::string option, text;
    int64_t c1 = 0, r1 = 0, c2 = 0, r2 = 0, lattice = 0;
};

struct MarkOption {
    const char* visible;
    const char* hidden;
    int32_t state;
    int32_t usedFlag;
    const char* name;
};

struct Mark {
    CellSpan at;
    const MarkOption* kind;
    bool hidden;
};

// Everything make reads from its options, checked before any maze is made.
struct MakePlan {
    // The Maze Setup the options choose, from what a fresh installation shows; the seed is
    // each maze's own.
    SetupChoice setup;
    std::vector<int64_t> start;
    std::string startText;
    std::vector<std::pair<CellSpan, int32_t>> edits;  // in the order the tools would apply
    std::vector<Mark> marks;
    MaskOptions maskOptions;
    std::string maskPath;
    bool solve = false;
    OutputOptions options;
};

// Reads --style, --cells, --page, --scale, --fit, --no-fit, --pen, --ring-cells and
// --ring-percent (those the command has) into plan; usage errors for values out of range.
void ReadMazeSettings(const ParsedArguments& a, MakePlan& plan);
// Usage errors for choices no maze can be made of: counts of 0 with Fit To Page, or a maze too
// large to make on the plan's page.
void CheckMazeSettings(const MakePlan& plan);

// Lays out session's document from the plan as a confirmed Maze Setup would, applies the
// edits, marks and mask, grows it from seed and solves it when the plan says so. With out, a
// page that output cannot draw is refused before the growth; with showSeed, the seed is shown.
void BuildMaze(Session& session, const MakePlan& plan, int32_t seed, const OutputTarget* out,
               bool showSeed);

}  // namespace tarnwick::cli

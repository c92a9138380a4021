// The start of the fuzzers that draw: an offscreen Qt application for the whole process, and
// the run state of a program that has had its first document.
#pragma once

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "model/maze_document.h"

inline void StartOffscreenGui(const char* program) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps the argument count and vector for the application's lifetime.
    static int argc = 1;
    static std::string name = program;
    static char* argv[] = {name.data(), nullptr};
    static QGuiApplication app(argc, argv);
    tarnwick::ProcessRunState().firstDocument = false;
}

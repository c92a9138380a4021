// Runs a program as a child under a memory bound and a wall-clock bound, with its own
// environment, and reports how it ended. A child that outlives its time is killed and counts
// as hung.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::reliability {

struct BoundedRun {
    bool exited = false;  // ended by itself (not a signal, not killed for time)
    int exitCode = -1;
    int signal = 0;  // the signal that ended it, when not exited
    bool timedOut = false;
    double seconds = 0;
    std::string out, err;
};

struct Bounds {
    int seconds = 60;
    long memoryMb = 2048;
};

// env holds NAME=VALUE entries added to (or replacing) the test's own environment.
BoundedRun RunBounded(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& workDir, Bounds bounds);

// "exit 0", "signal 11 (Segmentation fault)", "killed after 60 s".
std::string Describe(const BoundedRun& run);

}  // namespace tarnwick::reliability

#include "reliability/bounded_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

extern char** environ;

namespace tarnwick::reliability {

namespace {

// AddressSanitizer maps terabytes of shadow memory, so a data limit would stop it at once:
// under it the bound is its own resident-size limit instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

BoundedRun RunBounded(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& workDir, Bounds bounds) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        merged[entry.substr(0, entry.find('='))] = entry;
    }
    for (const std::string& entry : env) merged[entry.substr(0, entry.find('='))] = entry;
    if (kAddressSanitizer) {
        // The program's panel is the web engine, and Chromium inside it now and then frees a
        // page's object with the wrong size as the page goes (new-delete-type-mismatch in
        // libQt6WebEngineCore, more often on a loaded machine), nothing of ours. That report
        // cannot be suppressed by library, so the check is off in these child processes; the
        // unit and widget tests keep it.
        const std::string mb = std::to_string(bounds.memoryMb);
        std::string options = "ASAN_OPTIONS=hard_rss_limit_mb=" + mb +
                              ":max_allocation_size_mb=" + mb +
                              ":allocator_may_return_null=1:new_delete_type_mismatch=0";
        if (merged.count("ASAN_OPTIONS")) options += ":" + merged["ASAN_OPTIONS"].substr(13);
        merged["ASAN_OPTIONS"] = options;
    }
    std::vector<std::string> envStrings;
    for (auto& [name, entry] : merged) envStrings.push_back(entry);
    std::vector<char*> envp, args;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = argv;
    for (std::string& s : argStrings) args.push_back(s.data());
    args.push_back(nullptr);

    const std::string outPath = workDir + "/run.out", errPath = workDir + "/run.err";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        // The data limit, not the address space: the panel's web engine reserves far more
        // address space than it ever uses.
        if (!kAddressSanitizer) {
            const rlim_t bytes = static_cast<rlim_t>(bounds.memoryMb) << 20;
            const struct rlimit data = {bytes, bytes};
            ::setrlimit(RLIMIT_DATA, &data);
        }
        const rlim_t cpu = static_cast<rlim_t>(bounds.seconds) * 2;
        const struct rlimit cpuLimit = {cpu, cpu};
        ::setrlimit(RLIMIT_CPU, &cpuLimit);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    BoundedRun run;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(bounds.seconds)) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Whatever the child left running in its group (a helper process) goes with it.
    ::kill(-pid, SIGKILL);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!run.timedOut && WIFEXITED(status)) {
        run.exited = true;
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    return run;
}

std::string Describe(const BoundedRun& run) {
    if (run.timedOut) return "killed after " + std::to_string(static_cast<int>(run.seconds)) + " s";
    if (run.exited) return "exit " + std::to_string(run.exitCode);
    return "signal " + std::to_string(run.signal) + " (" + ::strsignal(run.signal) + ")";
}

}  // namespace tarnwick::reliability

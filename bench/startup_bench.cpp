// Start-up cost of the real program: from just before it is started to its
// first painted frame of the main window (reported on stderr when
// OMBREL_REPORT_FIRST_PAINT=1), and its peak resident set size, over several
// runs. The display is whatever the environment gives (Xvfb or offscreen).

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Carries one launch's result from startOnce() to main(). While painted is false the timings mean
// nothing, and main() uses only the log, to show what the program wrote.
struct Run {
    bool painted = false;
    double externalMs = 0; // measured here, from before fork()
    double ownMs = -1;     // the program's own figure, since its process start
    long peakRssKb = 0;
    std::string log;
};

constexpr int kPaintTimeoutMs = 30'000;
// Let the window settle (port list, port choice file) before it is stopped.
constexpr int kSettleMs = 500;

// Forks the program with its stderr on a pipe, reads that until the paint report, the end of
// output or the deadline, then stops and reaps the child, so runs never overlap.
Run startOnce(const char *panel, const char *configHome)
{
    Run run;
    int out[2];
    if (::pipe(out) != 0) {
        std::perror("startup_bench: pipe");
        std::exit(1);
    }
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("OMBREL_REPORT_FIRST_PAINT", "1", 1);
        ::setenv("XDG_CONFIG_HOME", configHome, 1);
        ::execl(panel, panel, static_cast<char *>(nullptr));
        // Reached only if execl() failed. _Exit() skips the exit handlers and stdio buffers copied
        // from the parent. The parent then sees the pipe close and reports a run without a paint.
        std::_Exit(127);
    }
    ::close(out[1]);

    // A read may end in the middle of a line, so the unfinished tail waits here: "first pa"
    // followed by "int 312.5 ms\n" is matched once, as a whole line.
    std::string pending;
    const auto deadline = start + std::chrono::milliseconds(kPaintTimeoutMs);
    while (!run.painted && Clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 100};
        // The short wait lets the loop check the deadline again even when the program prints
        // nothing.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        // End of file can arrive only because the parent closed its own copy of the write end
        // above.
        if (n <= 0)
            break; // the program ended
        // Taken straight after the read, so that the parsing below is not counted in the start-up
        // time.
        const auto now = Clock::now();
        pending.append(buffer, std::size_t(n));
        run.log.append(buffer, std::size_t(n));
        std::size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            const std::size_t at = line.find("first paint ");
            if (at != std::string::npos && !run.painted) {
                run.painted = true;
                run.externalMs = std::chrono::duration<double, std::milli>(now - start).count();
                // atof() stops at the first character that is not part of the number, so "first
                // paint 312.5 ms" gives 312.5.
                run.ownMs = std::atof(line.c_str() + at + std::strlen("first paint "));
            }
        }
    }
    if (run.painted)
        ::usleep(kSettleMs * 1000);
    ::kill(pid, SIGTERM);
    int status = 0;
    // wait4() reports the usage of this child alone, whereas RUSAGE_CHILDREN would give the
    // largest of all runs so far. Linux counts ru_maxrss in KiB.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.peakRssKb = usage.ru_maxrss;
    ::close(out[0]);
    return run;
}

// Takes a copy, so sorting leaves the caller's run order alone and external.front() is still the
// first run. For 10, 1, 3, 2 it gives (2 + 3) / 2 = 2.5; an empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    const char *panel = nullptr;
    int runs = 10;
    for (int i = 1; i < argc; ++i) {
        // atoi() gives 0 for text that is no number, which max() raises to 1, so at least one run
        // takes place.
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: startup_bench [--runs N] PATH-TO-ombrelbeam\n");
            return 0;
        } else
            panel = argv[i];
    }
    if (!panel || ::access(panel, X_OK) != 0) {
        std::fprintf(stderr, "startup_bench: give the path of the ombrelbeam program\n");
        return 2;
    }
    // A writable array, because mkdtemp() replaces the X's in place. All runs share this folder,
    // so later ones find whatever settings the first one saved.
    char configHome[] = "/tmp/ombrel-startup.XXXXXX";
    if (!::mkdtemp(configHome)) {
        std::perror("startup_bench: temporary folder");
        return 1;
    }

    std::vector<double> external;
    std::vector<double> own;
    std::vector<double> rss;
    for (int i = 0; i < runs; ++i) {
        const Run run = startOnce(panel, configHome);
        // One failed run ends the benchmark, so the figures below always cover the full number of
        // runs.
        if (!run.painted) {
            std::fprintf(stderr, "startup_bench: run %d showed no first paint; its output:\n%s\n",
                         i + 1, run.log.c_str());
            return 1;
        }
        external.push_back(run.externalMs);
        own.push_back(run.ownMs);
        rss.push_back(double(run.peakRssKb) / 1024.0);
    }
    std::string rm = std::string("rm -rf '") + configHome + "'";
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "startup_bench: could not remove %s\n", configHome);

    const char *platform = std::getenv("QT_QPA_PLATFORM");
    const char *display = std::getenv("DISPLAY");
    std::printf("Start-up: %d runs of %s (platform %s%s%s)\n", runs, panel,
                platform ? platform : "default", display ? ", DISPLAY=" : "",
                display ? display : "");
    // The lists hold at least one value here, which min_element(), max_element() and front() need.
    std::printf("  start to first painted frame: median %.1f ms (min %.1f, max %.1f; "
                "first run %.1f)\n",
                median(external), *std::min_element(external.begin(), external.end()),
                *std::max_element(external.begin(), external.end()), external.front());
    std::printf("  the program's own figure (since its process start): median %.1f ms\n",
                median(own));
    std::printf("  peak resident set: median %.1f MiB (max %.1f)\n", median(rss),
                *std::max_element(rss.begin(), rss.end()));
    return 0;
}

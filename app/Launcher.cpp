// What `ombrelbeam` runs first. SIGTERM, SIGHUP and SIGINT are blocked before
// anything else, then the panel is started in this process's place: execv()
// keeps them blocked, and keeps pending one that has come meanwhile. The panel
// takes them over as soon as it can end through its event loop
// (TerminationSignals), so none meets its default action while the dynamic
// loader maps Qt's libraries and their initialisers run, tens of milliseconds
// in which a service manager's stop would otherwise kill the panel outright.
//
// Nothing of Qt here, and linked statically where the C library allows it:
// no loader and no library's initialiser runs before the first line of main().

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The panel, relative to this program's folder (bin/../libexec/ombrelbeam,
// and the same in the build folder), and where the package installs it.
constexpr char kPanelFromHere[] = OMBREL_PANEL_FROM_LAUNCHER;
constexpr char kInstalledPanel[] = OMBREL_INSTALLED_PANEL;
static_assert(sizeof kInstalledPanel <= PATH_MAX);

// As a shell says it of a command it cannot run.
constexpr int kCannotStartPanel = 127;

// The panel beside this program, into path; false when this program's own
// path is not known.
bool panelBesideThisProgram(char (&path)[PATH_MAX])
{
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    char *slash = std::strrchr(path, '/');
    if (!slash)
        return false;
    const size_t folder = size_t(slash - path) + 1;
    if (folder + sizeof kPanelFromHere > sizeof path)
        return false;
    std::memcpy(path + folder, kPanelFromHere, sizeof kPanelFromHere);
    return true;
}

} // namespace

int main(int, char *argv[])
{
    sigset_t termination;
    ::sigemptyset(&termination);
    ::sigaddset(&termination, SIGTERM);
    ::sigaddset(&termination, SIGHUP);
    ::sigaddset(&termination, SIGINT);
    ::sigprocmask(SIG_BLOCK, &termination, nullptr);

    char panel[PATH_MAX];
    int error = 0;
    const bool besideKnown = panelBesideThisProgram(panel);
    if (besideKnown) {
        ::execv(panel, argv);
        error = errno;
    }
    ::execv(kInstalledPanel, argv);
    if (!besideKnown) {
        error = errno;
        std::memcpy(panel, kInstalledPanel, sizeof kInstalledPanel);
    }
    // The panel's own translations come with the panel: a broken
    // installation is told in English.
    std::fprintf(stderr, "ombrelbeam: cannot start the panel %s: %s\n", panel,
                 std::strerror(error));
    return kCannotStartPanel;
}

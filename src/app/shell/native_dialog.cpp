/*
 * Shows file dialogs by starting zenity or kdialog as a child process and reading the chosen path
 * from its standard output. openFile and saveFile share runDialog, which builds the arguments for
 * the program found and passes them to runForOutput. A cancelled dialog, a failed start and a
 * missing program all give an empty string; available tells the last case apart beforehand. PATH
 * is searched anew on each call.
 */
#include "app/shell/native_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace nativedlg {
namespace {

const char* const kFilterPattern = "*.lfl";
const char* const kFilterName = "Lumenfold layout (*.lfl)";

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    // The <= lets a trailing colon yield one last empty entry. An empty entry stands for the
    // current directory, so "/usr/bin::/bin" tries "." second.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The dialog program to use, or empty when there is none.
std::string dialogProgram() {
    for (const char* p : {"zenity", "kdialog"})
        if (onPath(p)) return p;
    return "";
}

// Runs argv (no shell involved) and returns its standard output when it exits
// with status 0; a cancelled dialog exits non-zero.
bool runForOutput(const std::vector<std::string>& args, std::string& out) {
    int fds[2];
    // The flag closes both pipe ends in the child on exec. The copy that dup2 puts on its standard
    // output does not inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> argv;
    // These pointers reach into the strings of args, which must stay unchanged until the spawn.
    // The list has to end with a null.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read would never report the end and
    // the loop below would hang.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }

    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) out.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fds[0]);

    int status = 0;
    // Waiting also reaps the child, so no zombie is left. A child killed by a signal counts as a
    // failure.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string runDialog(bool save, const std::string& title, const std::string& defaultPath) {
    const std::string program = dialogProgram();
    std::vector<std::string> args;
    if (program == "zenity") {
        // Each argument is passed on its own, so spaces and quotes in a title or path need no
        // escaping.
        args = {program, "--file-selection", "--title=" + title, "--filename=" + defaultPath,
                std::string("--file-filter=") + kFilterName + " | " + kFilterPattern};
        // No --confirm-overwrite: the program adds the extension first and
        // then asks itself, about the name it really writes.
        if (save) args.push_back("--save");
    } else if (program == "kdialog") {
        args = {program,     "--title",
                title,       save ? "--getsavefilename" : "--getopenfilename",
                defaultPath, std::string(kFilterPattern) + "|" + kFilterName};
    } else {
        return "";
    }

    std::string out;
    if (!runForOutput(args, out)) return "";
    // The path is the first line of the output.
    const size_t eol = out.find('\n');
    if (eol != std::string::npos) out.erase(eol);
    return out;
}

}  // namespace

bool available() { return (envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) && !dialogProgram().empty(); }

std::string openFile(const std::string& title, const std::string& defaultPath) {
    return runDialog(false, title, defaultPath);
}

std::string saveFile(const std::string& title, const std::string& defaultPath) {
    return runDialog(true, title, defaultPath);
}

std::string withLayoutExtension(const std::string& path) {
    // Only the last component counts: "/home/a.b/bench" gains ".lfl" despite the dot in its
    // folder, while "bench.v2" stays as it is.
    const size_t slash = path.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    return last.find('.') == std::string::npos ? path + ".lfl" : path;
}

}  // namespace nativedlg

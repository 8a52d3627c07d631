// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// posix_spawn is given this process's environment, so the child sees the same variables.
extern char** environ;
#endif

namespace kavrell::test {

namespace fs = std::filesystem;

#ifdef _WIN32
namespace {

// One argument as the C runtime of the child splits its command line again.
std::wstring quoted(const std::wstring& argument) {
    // An argument with no space, tab or quote passes as it is; an empty one has to be quoted, or
    // it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    // Backslashes are held back until the next character shows how to write them: before a quote
    // they are doubled and one more escapes the quote, so one backslash and a quote become three
    // backslashes and the quote; before any other character they stay as they are.
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled, so that the closing quote is not taken as escaped.
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

} // namespace

ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& arguments,
                           const fs::path& output) {
    std::wstring line = quoted(program.wstring());
    for (const std::string& argument : arguments)
        line += L" " + quoted(fs::path(argument).wstring());
    // The handle is inheritable, and CreateProcessW is told to inherit handles, so the child can
    // take the file as its standard output and error.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot make " + output.string());
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = out;
    start.hStdError = out;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own writable buffer.
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &start, &process);
    // The parent's copy of the file handle is closed whether or not the child started; a started
    // child holds its own inherited copy.
    CloseHandle(out);
    if (!started)
        throw std::runtime_error("cannot start " + program.string());
    CloseHandle(process.hThread);
    // Only the process handle is kept, to wait on and to terminate; the thread handle is closed at
    // once.
    id_ = reinterpret_cast<long long>(process.hProcess);
}

void ChildProcess::kill() {
    if (!waited_)
        TerminateProcess(reinterpret_cast<HANDLE>(id_), kKilledStatus);
}

ChildProcess::Ending ChildProcess::wait() {
    if (waited_)
        return ending_;
    const auto process = reinterpret_cast<HANDLE>(id_);
    WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    // Here killed is known only from the exit code: kill ends the process with kKilledStatus, and
    // that code reads as killed.
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
    waited_ = true;
    ending_ = {status == kKilledStatus, static_cast<int>(status)};
    return ending_;
}

fs::path programBesideTests(const fs::path& relative) {
    // The buffer holds 32768 wide characters, and it is cut to the length that GetModuleFileNameW
    // reports having copied.
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return (fs::path(self).parent_path() / relative).lexically_normal();
}
#else
ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& arguments,
                           const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file is opened as the child's standard output, created or truncated with mode 0644, and
    // standard error is then made a copy of it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // argv[0] is the program's path; texts owns the strings that argv points into, so it must live
    // until posix_spawn returns.
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + program.string());
    id_ = pid;
}

void ChildProcess::kill() {
    if (!waited_)
        ::kill(static_cast<pid_t>(id_), SIGKILL);
}

ChildProcess::Ending ChildProcess::wait() {
    if (waited_)
        return ending_;
    int status = 0;
    // The wait is retried when a signal interrupts it.
    while (::waitpid(static_cast<pid_t>(id_), &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    // Only SIGKILL counts as killed; any other signal gives killed false and status -1.
    ending_ = {WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
               WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    return ending_;
}

fs::path programBesideTests(const fs::path& relative) {
    // /proc/self/exe names the running program itself.
    return (fs::read_symlink("/proc/self/exe").parent_path() / relative).lexically_normal();
}
#endif

ChildProcess::~ChildProcess() {
    // A child still running is killed and then reaped, so that it does not outlive the test.
    if (!waited_) {
        kill();
        (void)wait();
    }
}

} // namespace kavrell::test

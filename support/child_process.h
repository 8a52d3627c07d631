// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kavrell::test {

// A program that a test runs beside itself and may kill at any moment as kill -9 does (on
// Windows as TerminateProcess does, which is what taskkill /f uses): no handler runs, nothing
// is flushed, no destructor runs. Its standard output and error go to a file.
class ChildProcess {
  public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& output);
    ~ChildProcess(); // kills it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    struct Ending {
        bool killed = false;
        int status = 0; // its exit status when it was not killed
    };
    void kill();
    Ending wait();

  private:
    long long id_ = -1; // the process id; on Windows its handle
    bool waited_ = false;
    Ending ending_;
};

// The exit status a process killed by a test's write fault or by ChildProcess::kill() shows
// on Windows, where no signal tells it apart.
inline constexpr int kKilledStatus = 9;

// A program built beside the tests, by its path relative to the test program's own folder.
[[nodiscard]] std::filesystem::path programBesideTests(const std::filesystem::path& relative);

} // namespace kavrell::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "write_faults.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace kavrell {

namespace {

struct Armed {
    long long bytesLeft;
    WriteFault fault;
};

// One fault for the whole process. It is set by armWriteFault and cleared by disarmWriteFault, or
// by a DiskFull fault as it strikes.
std::optional<Armed> armed;

[[noreturn]] void killThisProcess() {
#ifdef _WIN32
    // As the task manager or taskkill /f ends a program: no handler, no flush, no destructor.
    TerminateProcess(GetCurrentProcess(), 9);
#else
    raise(SIGKILL);
#endif
    _exit(9); // not reached
}

} // namespace

void armWriteFault(long long bytes, WriteFault fault) {
    armed = Armed{bytes, fault};
}

void disarmWriteFault() {
    armed.reset();
}

long long bytesLeftBeforeWriteFault() {
    return armed ? armed->bytesLeft : 0;
}

// With 100 bytes left and a count of 150, the call allows 100 and leaves 0; the next call strikes.
// DiskFull disarms itself, so only one write fails. DiskBroken stays armed and fails every later
// write.
std::size_t bytesAllowedByWriteFault(std::size_t count) {
    if (!armed || count == 0)
        return count;
    if (armed->bytesLeft > 0) {
        const auto allowed = static_cast<std::size_t>(
            std::min<long long>(armed->bytesLeft, static_cast<long long>(count)));
        armed->bytesLeft -= static_cast<long long>(allowed);
        return allowed;
    }
    switch (armed->fault) {
    case WriteFault::Kill:
        // killThisProcess never returns, so control never falls through into DiskFull.
        killThisProcess();
    case WriteFault::DiskFull:
        armed.reset();
        errno = ENOSPC;
        break;
    case WriteFault::DiskBroken:
        errno = EIO;
        break;
    }
    return 0;
}

} // namespace kavrell

// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data: the units and purchase lists of the game's files as CSV and JSON, imports with
// validation, a check of a game's data, a diff of two versions, and a picture of the table.

#include "command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/wide_text.h"

#include <windows.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The arguments after the program's name, as UTF-8. Windows hands a program's narrow arguments
// over in its ANSI code page, which cannot hold every name, so there they are taken from the
// wide command line.
std::vector<std::string> utf8Arguments(int argc, char* argv[]) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int at = 1; at < count; ++at)
        arguments.push_back(kavrell::utf8Text(wide[at]));
    LocalFree(wide);
    return arguments;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

// The first 64 MiB of the heap, more than a command here takes, in 2 MiB pages where the system
// gives them on request. A command holds files, mods and texts of megabytes in fresh memory, and
// on a virtual machine each 4 KiB page of it costs a fault of about 10 microseconds when it is
// first touched: more than the work done on it.
void askForLargePages() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = 2 << 20;
    constexpr std::size_t kHeapAtOnce = 64 << 20;
    const auto largePageBelow = [](std::uintptr_t address) { return address & ~(kLargePage - 1); };
    // Every block from the one heap, which grows by 64 MiB at a time and is not given back.
    (void)mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest it takes
    (void)mallopt(M_TOP_PAD, static_cast<int>(kHeapAtOnce));
    (void)mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // The heap grown now, and the whole of it from here asked for in large pages.
    const auto start = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // Held through a volatile pointer: a block never used may be left unallocated.
    void* volatile const grown = std::malloc(kLargePage);
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::uintptr_t first = largePageBelow(start + kLargePage - 1);
    const std::uintptr_t last = largePageBelow(end);
    if (last <= first) {
        std::free(grown);
        return;
    }
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    std::free(grown);
    // The heap below the first large page is in small pages, and so is the large page that the
    // end of `grown` was marked in before the advice. Both are set aside, never touched, so that
    // the blocks of the command lie in large pages: up to 4 MiB in small pages would otherwise
    // cost a command of the largest files several milliseconds, more or less from run to run as
    // the heap's start moves.
    const auto top = reinterpret_cast<std::uintptr_t>(grown);
    const std::uintptr_t marked = largePageBelow(top + kLargePage + 2 * sizeof(std::size_t));
    const std::uintptr_t clean = std::max(first, marked + kLargePage);
    if (clean < last && clean > top) {
        static void* volatile const setAside = std::malloc(clean - top);
        (void)setAside;
    }
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    askForLargePages();
    return kavrell::data::runCommandLine(utf8Arguments(argc, argv));
}

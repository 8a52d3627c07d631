// SPDX-License-Identifier: GPL-3.0-or-later
#include "floor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace kavrell::bench {

namespace {

// Opened as a channel opens: for reading and writing, creating a missing file.
int openLikeAChannel(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
}

} // namespace

Floor::Floor(std::vector<Access> trace, const std::map<int, std::string>& standing)
    : trace_(std::move(trace)) {
    for (const auto& [channel, path] : standing)
        standing_[channel] = openLikeAChannel(path);
}

Floor::~Floor() {
    for (const auto& [channel, fd] : standing_)
        ::close(fd);
}

// The standing channels stay open between runs; what a run opens it closes at the latest at
// its end, as the click's undo does.
void Floor::run() {
    std::map<int, int> opened;
    const auto fdOf = [&](int channel) {
        const auto found = opened.find(channel);
        return found != opened.end() ? found->second : standing_[channel];
    };
    std::uint8_t byte = 0;
    for (const Access& access : trace_) {
        switch (access.kind) {
        case Access::Kind::Open:
            opened[access.channel] = openLikeAChannel(access.path);
            break;
        case Access::Kind::Read:
            benchmark::DoNotOptimize(::pread(fdOf(access.channel), &byte, 1, access.offset));
            break;
        case Access::Kind::Write:
            benchmark::DoNotOptimize(
                ::pwrite(fdOf(access.channel), &access.byte, 1, access.offset));
            break;
        case Access::Kind::Close:
            if (const auto found = opened.find(access.channel); found != opened.end()) {
                ::close(found->second);
                opened.erase(found);
            }
            break;
        }
    }
    for (const auto& [channel, fd] : opened)
        ::close(fd);
}

long long Floor::count(Access::Kind kind) const {
    return std::count_if(trace_.begin(), trace_.end(),
                         [kind](const Access& access) { return access.kind == kind; });
}

} // namespace kavrell::bench

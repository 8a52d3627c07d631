#include "floor.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace kavrell::bench {

Floor::Floor(const std::filesystem::path& file)
    : scratch_(file.string() + ".floor"), descriptor_(-1), size_(0) {
    std::filesystem::copy_file(file, scratch_, std::filesystem::copy_options::overwrite_existing);
    descriptor_ = ::open(scratch_.c_str(), O_RDWR);
    size_ = static_cast<long long>(std::filesystem::file_size(scratch_));
}

Floor::~Floor() {
    ::close(descriptor_);
    std::filesystem::remove(scratch_);
}

void Floor::run(const AccessCounts& counts) {
    for (long long k = 0; k < counts.opens; ++k)
        ::close(::open(scratch_.c_str(), O_RDWR));
    unsigned char byte = 0;
    for (long long k = 0; k < counts.reads; ++k) {
        benchmark::DoNotOptimize(::pread(descriptor_, &byte, 1, (k * 97) % size_));
        benchmark::DoNotOptimize(byte);
    }
    for (long long k = 0; k < counts.writes; ++k)
        benchmark::DoNotOptimize(::pwrite(descriptor_, &byte, 1, (k * 97) % size_));
}

} // namespace kavrell::bench

#pragma once

#include "platform/channels.h"

#include <filesystem>
#include <vector>

namespace kavrell::bench {

// The bare cost of file access: opens and closes, single-byte positioned reads and writes on
// a scratch copy of a file, with nothing else around them.
class Floor {
  public:
    explicit Floor(const std::filesystem::path& file);
    ~Floor();
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    void run(const AccessCounts& counts);

  private:
    std::filesystem::path scratch_;
    int descriptor_;
    long long size_;
};

} // namespace kavrell::bench

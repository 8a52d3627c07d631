#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavrell::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder that is the current directory while it lives, so that list files and
// relative paths land in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
[[nodiscard]] Bytes readFile(const std::filesystem::path& path);

} // namespace kavrell::test

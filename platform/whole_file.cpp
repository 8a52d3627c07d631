#include "whole_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kavrell {

namespace {

void explain(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
}

} // namespace

std::optional<Bytes> readWholeFile(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        explain(error, "it is a folder");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        explain(error, std::strerror(errno));
        return std::nullopt;
    }
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        explain(error, "it cannot be read to its end");
        return std::nullopt;
    }
    return bytes;
}

bool writeWholeFile(const std::filesystem::path& path, const Bytes& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        explain(error, std::strerror(errno));
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        explain(error, "the write failed");
        return false;
    }
    return true;
}

} // namespace kavrell

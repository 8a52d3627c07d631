// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <fstream>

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
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    Bytes bytes(code ? 0 : static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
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

#ifndef _WIN32
namespace {

// The file mapped for reading, or nothing when it cannot be (an empty file, a pipe).
void* mapFile(const std::filesystem::path& path, std::size_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    void* mapped = nullptr;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        size = static_cast<std::size_t>(status.st_size);
        mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped == MAP_FAILED)
            mapped = nullptr;
    }
    ::close(fd);
    return mapped;
}

} // namespace
#endif

std::shared_ptr<const FileContents> FileContents::open(const std::filesystem::path& path,
                                                       std::string* error) {
    std::shared_ptr<FileContents> contents(new FileContents());
#ifndef _WIN32
    std::size_t size = 0;
    if (void* mapped = mapFile(path, size)) {
        contents->mapped_ = mapped;
        contents->bytes_ = ByteSpan(static_cast<const std::uint8_t*>(mapped), size);
        return contents;
    }
#endif
    std::optional<Bytes> read = readWholeFile(path, error);
    if (!read)
        return nullptr;
    contents->read_ = std::move(*read);
    contents->bytes_ = contents->read_;
    return contents;
}

FileContents::~FileContents() {
#ifndef _WIN32
    if (mapped_)
        ::munmap(mapped_, bytes_.size());
#endif
}

} // namespace kavrell

// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of `kavrell-data mod apply` for scripts/data-speed.sh: the reads, writes and flushes
// that an apply which keeps its promises must make, with none of its work around them. It reads
// the mod and the equipment file, then, as the apply does, in the same order:
//   the record of applied mods prepared (RECORD_SIZE bytes), flushed, named, its folder flushed;
//   the file's .orig copy written, flushed and named;
//   a journal of the file's old bytes, flushed, its folder flushed;
//   the file written over whole and flushed;
//   the journal removed and the record named, the folder flushed after each.
// Every byte goes through one buffer of 256 KiB, so that no fresh memory is paid for.
// Usage: kavrell-write-floor MOD FILE RECORD_SIZE, in FILE's folder, where it writes FILE.orig
// and kavrell-mods.json over any there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kPiece = 256 << 10;
char piece[kPiece];

[[noreturn]] void fail(const std::string& what) {
    std::perror(what.c_str());
    std::exit(1);
}

int openOrFail(const std::string& path, int flags) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (descriptor < 0)
        fail(path);
    return descriptor;
}

std::size_t sizeOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        fail("fstat");
    return static_cast<std::size_t>(status.st_size);
}

void flush(int descriptor, const std::string& what) {
    if (::fsync(descriptor) != 0)
        fail(what);
}

void flushFolder() {
    const int folder = openOrFail(".", O_RDONLY | O_DIRECTORY);
    flush(folder, ".");
    ::close(folder);
}

// `size` bytes of `from` (from its start), or of the buffer as it is when `from` is -1, written
// into `into` from its start.
void copy(int from, int into, std::size_t size) {
    for (std::size_t at = 0; at < size; at += kPiece) {
        const std::size_t length = std::min(kPiece, size - at);
        const auto offset = static_cast<off_t>(at);
        if (from >= 0 && ::pread(from, piece, length, offset) != static_cast<ssize_t>(length))
            fail("read");
        if (::pwrite(into, piece, length, offset) != static_cast<ssize_t>(length))
            fail("write");
    }
}

void writeNew(const std::string& path, int from, std::size_t size) {
    const int file = openOrFail(path, O_RDWR | O_CREAT | O_EXCL);
    copy(from, file, size);
    flush(file, path);
    ::close(file);
}

void rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        fail(to);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "Usage: kavrell-write-floor MOD FILE RECORD_SIZE\n");
        return 2;
    }
    const std::string file = argv[2];
    const std::string record = "kavrell-mods.json";
    const auto recordSize = static_cast<std::size_t>(std::strtoull(argv[3], nullptr, 10));

    const int mod = openOrFail(argv[1], O_RDONLY);
    while (::read(mod, piece, kPiece) > 0) {
    }
    ::close(mod);
    const int target = openOrFail(file, O_RDWR);
    const std::size_t size = sizeOf(target);
    for (std::size_t at = 0; at < size; at += kPiece)
        if (::pread(target, piece, std::min(kPiece, size - at), static_cast<off_t>(at)) < 0)
            fail(file);

    writeNew(record + ".next.tmp", -1, recordSize);
    rename(record + ".next.tmp", record + ".next");
    flushFolder();
    writeNew(file + ".orig.tmp", target, size);
    rename(file + ".orig.tmp", file + ".orig");
    writeNew(file + ".journal", target, size);
    flushFolder();
    const int original = openOrFail(file + ".orig", O_RDONLY);
    copy(original, target, size);
    flush(target, file);
    ::close(original);
    ::close(target);
    if (::unlink((file + ".journal").c_str()) != 0)
        fail(file + ".journal");
    flushFolder();
    rename(record + ".next", record);
    flushFolder();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "byte_store.h"

#include "platform/channels.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kavrell {

namespace {

void checkPlace(long long offset) {
    if (offset < 0)
        throw Failure("The place " + std::to_string(offset) +
                      " lies before the start of the data.");
}

} // namespace

std::uint8_t ChannelBytes::readByte(long long offset) {
    return channels_.readByte(channel_, offset);
}

void ChannelBytes::writeByte(long long offset, std::uint8_t byte) {
    channels_.writeByte(channel_, offset, byte);
}

std::string ChannelBytes::name() const {
    return channels_.nameOf(channel_);
}

std::uint8_t BytesView::readByte(long long offset) {
    checkPlace(offset);
    return offset < static_cast<long long>(bytes_.size()) ? bytes_[offset] : 0;
}

void BytesView::writeByte(long long, std::uint8_t) {
    // Fails on every call, so a format that writes while it was given read-only bytes stops at
    // once.
    throw std::logic_error("bytes that are only read were written");
}

std::uint8_t MemoryBytes::readByte(long long offset) {
    checkPlace(offset);
    return offset < static_cast<long long>(bytes_.size()) ? bytes_[offset] : 0;
}

void MemoryBytes::writeByte(long long offset, std::uint8_t byte) {
    checkPlace(offset);
    // Growing to offset + 1 with zeros keeps the ByteStore rule that a gap reads as 0.
    if (offset >= static_cast<long long>(bytes_.size()))
        bytes_.resize(offset + 1, 0);
    bytes_[offset] = byte;
}

std::span<const std::uint8_t> CopyOnChange::current() const {
    // Reads see the copy once any write has changed a byte, and the original span until then.
    return copy_ ? std::span<const std::uint8_t>(*copy_) : original_;
}

bool CopyOnChange::holds(long long offset, std::span<const std::uint8_t> bytes) const {
    const std::span<const std::uint8_t> now = current();
    // The size test comes first, so std::equal never reads past the end. Bytes that would run past
    // the end count as a change even when they are zeros.
    return offset + static_cast<long long>(bytes.size()) <= static_cast<long long>(now.size()) &&
           std::equal(bytes.begin(), bytes.end(), now.begin() + offset);
}

std::uint8_t CopyOnChange::readByte(long long offset) {
    checkPlace(offset);
    const std::span<const std::uint8_t> now = current();
    return offset < static_cast<long long>(now.size()) ? now[offset] : 0;
}

void CopyOnChange::writeByte(long long offset, std::uint8_t byte) {
    writeBytes(offset, std::span(&byte, 1));
}

void CopyOnChange::writeBytes(long long offset, std::span<const std::uint8_t> bytes) {
    checkPlace(offset);
    // An empty write, or one that matches the current bytes, returns before any copy is made, so
    // release() stays empty after a pass that changes nothing.
    if (bytes.empty() || holds(offset, bytes))
        return;
    if (!copy_) {
        copy_.emplace();
        copy_->reserve(original_.size());
        prepareMemory(copy_->data(), original_.size());
        copy_->assign(original_.begin(), original_.end());
    }
    const std::size_t end = static_cast<std::size_t>(offset) + bytes.size();
    // A write past the end lengthens the copy and fills any gap with zeros before the new bytes
    // are placed.
    if (end > copy_->size())
        copy_->resize(end, 0);
    std::copy(bytes.begin(), bytes.end(), copy_->begin() + offset);
}

std::optional<std::vector<std::uint8_t>> CopyOnChange::release() && {
    // Moves the copy out; nullopt means the original span still holds the whole result.
    return std::move(copy_);
}

} // namespace kavrell

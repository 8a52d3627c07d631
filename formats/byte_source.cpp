// SPDX-License-Identifier: GPL-3.0-or-later
#include "byte_source.h"

#include "platform/channels.h"
#include "platform/failure.h"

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

// Forwards the offset unchanged to the channel table; no check is made here.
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
    // Offsets at or past the end read as 0, so a short buffer reads as if it were padded with
    // zeros.
    return offset < static_cast<long long>(bytes_.size()) ? bytes_[offset] : 0;
}

void BytesView::writeByte(long long, std::uint8_t) {
    // Every write fails with logic_error, whatever the offset, because these bytes are a span that
    // is only read.
    throw std::logic_error("bytes that are only read were written");
}

std::uint8_t MemoryBytes::readByte(long long offset) {
    checkPlace(offset);
    return offset < static_cast<long long>(bytes_.size()) ? bytes_[offset] : 0;
}

void MemoryBytes::writeByte(long long offset, std::uint8_t byte) {
    checkPlace(offset);
    // A write past the end grows the vector and fills the gap with zeros: writing offset 9 into 4
    // bytes leaves offsets 4 to 8 as 0 and a size of 10.
    if (offset >= static_cast<long long>(bytes_.size()))
        bytes_.resize(offset + 1, 0);
    bytes_[offset] = byte;
}

} // namespace kavrell

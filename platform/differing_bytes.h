// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "whole_file.h"

#include <cstddef>

namespace kavrell {

// The one scan for bytes that differ between two versions of a file, under the journal's runs
// to write and the diff's and merge's runs to report: the first offset from `at` on, before
// `end`, where `a` and `b` differ, a byte that only one of them has counting as differing; `end`
// when there is none. Equal stretches, most of an executable of a megabyte, are passed over a
// block at a time.
[[nodiscard]] std::size_t nextDifference(ByteSpan a, ByteSpan b, std::size_t at, std::size_t end);

} // namespace kavrell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>

namespace kavrell::test {

// Whether the long trials (kills at every byte, every random kill and race) run in full: each
// starts a program anew, seconds under Wine and slow under the sanitizers, so the suite makes a
// sample of them spread over the same range, and KAVRELL_FULL_TRIALS set in the environment
// makes them all (docs/testing.md).
[[nodiscard]] inline bool fullTrials() {
    return std::getenv("KAVRELL_FULL_TRIALS") != nullptr;
}

// How far apart the marks of a kill-at-every-byte trial are: every one in a full trial, every
// `sampled`-th in the suite.
[[nodiscard]] inline long long markStep(long long sampled) {
    return fullTrials() ? 1 : sampled;
}

} // namespace kavrell::test

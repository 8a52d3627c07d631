// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/temp_folder.h"
#include "window/window_model.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kavrell::test {

// Everything a handler could change: every control's values, including how often its items
// were refilled, and every file of the test's folder byte for byte. Two equal snapshots mean
// that no handler ran in between.
struct Snapshot {
    struct ControlState {
        std::string text;
        bool enabled;
        bool visible;
        int value;
        std::vector<std::string> items;
        std::set<int> selection;
        unsigned itemsRevision;
        friend bool operator==(const ControlState&, const ControlState&) = default;
    };

    std::vector<ControlState> controls;
    std::map<std::string, Bytes> files;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

inline Snapshot snapshotOf(const WindowModel& window, const std::filesystem::path& folder) {
    Snapshot shot;
    for (const Control& c : window.controls())
        shot.controls.push_back(
            {c.text, c.enabled, c.visible, c.value, c.items, c.selection, c.itemsRevision});
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        shot.files[entry.path().filename().string()] = readFile(entry.path());
    return shot;
}

// The name of the first control whose state differs, or of the first file that differs.
inline std::string firstDifference(const Snapshot& a, const Snapshot& b,
                                   const WindowModel& window) {
    for (std::size_t at = 0; at < a.controls.size(); ++at)
        if (!(a.controls[at] == b.controls[at])) {
            const ControlRow& row = *window.controls()[at].row;
            return std::string(row.name) +
                   (row.index >= 0 ? "(" + std::to_string(row.index) + ")" : "");
        }
    if (a.files != b.files)
        return "a file";
    return "nothing";
}

} // namespace kavrell::test

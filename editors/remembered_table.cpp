// SPDX-License-Identifier: GPL-3.0-or-later
#include "remembered_table.h"

#include "formats/byte_store.h"
#include "list_folder.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/whole_file.h"

namespace kavrell {

void rememberTable(const ListFolder& folder, const std::vector<Slot>& table) {
    MemoryBytes bytes;
    // Slot k (counted from 1) is written at listSlotOffset(k), the same offset rememberedTable
    // reads it back from.
    for (int k = 1; k <= static_cast<int>(table.size()); ++k)
        writeSlot(bytes, listSlotOffset(k), table[k - 1]);
    const std::string path = folder.splitTable();
    std::string error;
    // The path is resolved and converted to the system's form. writeWholeFile fills `error` with
    // the reason that is then reported.
    if (!writeWholeFile(systemPath(resolvePath(path)), bytes.bytes(), &error))
        throw Failure("Cannot keep a copy of the purchase-list table in \"" + path +
                      "\": " + error + ".");
}

std::optional<std::vector<Slot>> rememberedTable(const ListFolder& folder) {
    const std::optional<Bytes> bytes = readWholeFile(systemPath(resolvePath(folder.splitTable())));
    // A missing file or one of any other size yields nothing rather than a failure. With 620
    // slots, only a file of exactly 1240 bytes is accepted.
    if (!bytes || bytes->size() != 2u * kSlotCount)
        return std::nullopt;
    BytesView view(*bytes);
    std::vector<Slot> table;
    for (int k = 1; k <= kSlotCount; ++k)
        table.push_back(readSlot(view, listSlotOffset(k)));
    return table;
}

// The loop stops at the smallest of `slots` and both sizes, so unequal tables are never read past
// their end. For example, sizes 620 and 600 with slots 620 compare only the first 600 slots, and a
// `slots` of 0 or less gives 0.
int changedSlots(const std::vector<Slot>& before, const std::vector<Slot>& now, int slots) {
    int changed = 0;
    for (int j = 0;
         j < slots && j < static_cast<int>(before.size()) && j < static_cast<int>(now.size()); ++j)
        if (!(before[j] == now[j]))
            ++changed;
    return changed;
}

} // namespace kavrell

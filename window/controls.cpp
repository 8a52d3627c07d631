// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

namespace kavrell::controls {

namespace {

// clang-format off
constexpr ControlId kNamed[] = {
    UNAME, COUNTER1, TARtyp, TRop, IMnr, AMnr, LA, FIRSTM, FIRSTY, LASTY, USTATS, openfile,
    Closefile, Readfile, SAVEUN, CREATEUN, REPUN, REPnr, FRSTS, MAXCHK, MAXUN, nextun, prevun,
    listEquipmentUnitsButton, LISTU, ULISTER, closeUnitListButton, filepath, fullEditorButton, fullEditorPanel, quitFullEditorButton, readFilesButton,
    saveChangesButton, UNrefresh, UNITlist, UNITkavr, ESLOTS, KAVREXE, Openkavr, listUnitsInGameButton, GMULIST,
    GMLIST, closeGameListButton, toggleButton, separateButton, openAllButton, UNOTES};
// The arrays are kept apart from the single controls because a ControlArray names no member until
// it is called with an index.
constexpr ControlArray kArrays[] = {WART, Uopc, Upan};
// clang-format on

} // namespace

// The span views a static array, so it stays valid for the whole run; its order is the header's
// order.
std::span<const ControlId> named() {
    return kNamed;
}

std::span<const ControlArray> namedArrays() {
    return kArrays;
}

} // namespace kavrell::controls

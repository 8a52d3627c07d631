// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

namespace kavrell::controls {

namespace {

// clang-format off
constexpr ControlId kNamed[] = {
    UNAME, COUNTER1, TARtyp, TRop, IMnr, AMnr, LA, FIRSTM, FIRSTY, LASTY, USTATS, openfile,
    Closefile, Readfile, SAVEUN, CREATEUN, REPUN, REPnr, FRSTS, MAXCHK, MAXUN, nextun, prevun,
    Command1, LISTU, ULISTER, Command2, filepath, Command8, Frame6, Command9, Command10,
    Command11, UNrefresh, UNITlist, UNITkavr, ESLOTS, KAVREXE, Openkavr, Command3, GMULIST,
    GMLIST, Command4, Command5, Command6, Command7, UNOTES};
constexpr ControlArray kArrays[] = {WART, Uopc, Upan};
// clang-format on

} // namespace

std::span<const ControlId> named() {
    return kNamed;
}

std::span<const ControlArray> namedArrays() {
    return kArrays;
}

} // namespace kavrell::controls

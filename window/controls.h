// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

namespace kavrell {

// Names a control: `{"COUNTER1"}`, or a member of a control array: `{"WART", 3}`.
struct ControlId {
    std::string_view name;
    int index = -1;
};

// A control array: `WART(3)` names its member 3.
struct ControlArray {
    std::string_view name;
    [[nodiscard]] constexpr ControlId operator()(int index) const { return {name, index}; }
};

// The controls that the editors and the view use, each named once. Every name is checked
// against the control table when the program starts.
namespace controls {

// clang-format off
// Unit editor
inline constexpr ControlId UNAME{"UNAME"};
inline constexpr ControlId COUNTER1{"COUNTER1"};
inline constexpr ControlArray WART{"WART"};
inline constexpr ControlId TARtyp{"TARtyp"};
inline constexpr ControlId TRop{"TRop"};
inline constexpr ControlId IMnr{"IMnr"};
inline constexpr ControlId AMnr{"AMnr"};
inline constexpr ControlId LA{"LA"};
inline constexpr ControlId FIRSTM{"FIRSTM"};
inline constexpr ControlId FIRSTY{"FIRSTY"};
inline constexpr ControlId LASTY{"LASTY"};
inline constexpr ControlId USTATS{"USTATS"};
inline constexpr ControlId openfile{"openfile"};
inline constexpr ControlId Closefile{"Closefile"};
inline constexpr ControlId Readfile{"Readfile"};
inline constexpr ControlId SAVEUN{"SAVEUN"};
inline constexpr ControlId CREATEUN{"CREATEUN"};
inline constexpr ControlId REPUN{"REPUN"};
inline constexpr ControlId REPnr{"REPnr"};
inline constexpr ControlId FRSTS{"FRSTS"};
inline constexpr ControlId MAXCHK{"MAXCHK"};
inline constexpr ControlId MAXUN{"MAXUN"};
inline constexpr ControlId nextun{"nextun"};
inline constexpr ControlId prevun{"prevun"};
inline constexpr ControlId listEquipmentUnitsButton{"Command1"};
inline constexpr ControlId LISTU{"LISTU"};
inline constexpr ControlId ULISTER{"ULISTER"};
inline constexpr ControlId closeUnitListButton{"Command2"};
inline constexpr ControlId filepath{"filepath"};
// Full purchase-list editor
inline constexpr ControlId fullEditorButton{"Command8"};
inline constexpr ControlId fullEditorPanel{"Frame6"};
inline constexpr ControlId quitFullEditorButton{"Command9"};
inline constexpr ControlId readFilesButton{"Command10"};
inline constexpr ControlId saveChangesButton{"Command11"};
inline constexpr ControlId UNrefresh{"UNrefresh"};
inline constexpr ControlId UNITlist{"UNITlist"};
inline constexpr ControlId UNITkavr{"UNITkavr"};
inline constexpr ControlId ESLOTS{"ESLOTS"};
inline constexpr ControlArray Uopc{"Uopc"};
inline constexpr ControlArray Upan{"Upan"};
// Fast purchase-list editor
inline constexpr ControlId KAVREXE{"KAVREXE"};
inline constexpr ControlId Openkavr{"Openkavr"};
inline constexpr ControlId listUnitsInGameButton{"Command3"};
inline constexpr ControlId GMULIST{"GMULIST"};
inline constexpr ControlId GMLIST{"GMLIST"};
inline constexpr ControlId closeGameListButton{"Command4"};
inline constexpr ControlId toggleButton{"Command5"};
inline constexpr ControlId separateButton{"Command6"};
inline constexpr ControlId openAllButton{"Command7"};
// The notes
inline constexpr ControlId UNOTES{"UNOTES"};
// clang-format on

// Every single control and every array named above.
[[nodiscard]] std::span<const ControlId> named();
[[nodiscard]] std::span<const ControlArray> namedArrays();

} // namespace controls

} // namespace kavrell

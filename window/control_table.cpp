// SPDX-License-Identifier: GPL-3.0-or-later
#include "control_table.h"

#include "formats/equipment_file.h"
#include "formats/purchase_table.h"

#include <array>

namespace kavrell {

namespace {

// Rows name only what differs from a control's defaults.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
// clang-format off
constexpr ControlRow kControls[] = {
    {.name = "Frame6", .kind = ControlKind::Frame, .text = "Full Unit Purchase List Editor", .visible = false, .place = {120, 120, 8535, 6375}, .tabIndex = 88},
    {.name = "UNOTES", .kind = ControlKind::List, .extendedSelection = true, .place = {8760, 240, 1695, 6105}, .tabIndex = 78},
    {.name = "GMULIST", .kind = ControlKind::Frame, .text = "Game's Unit List", .visible = false, .place = {6360, 120, 2295, 6375}, .tabIndex = 75},
    {.name = "Frame5", .kind = ControlKind::Frame, .text = "Fast Unit Purchase List Editor", .place = {2520, 4560, 3735, 1935}, .tabIndex = 71},
    {.name = "LISTU", .kind = ControlKind::Frame, .text = "Unit List", .visible = false, .place = {6360, 120, 2295, 6375}, .tabIndex = 68},
    {.name = "Frame4", .kind = ControlKind::Frame, .text = "Time", .place = {120, 5880, 2295, 615}, .tabIndex = 61},
    {.name = "ADDinfo", .kind = ControlKind::Frame, .text = "Additional Info", .place = {3960, 2880, 2295, 1575}, .tabIndex = 52},
    {.name = "Frame3", .kind = ControlKind::Frame, .text = "Edit Options", .place = {3960, 1560, 2295, 1215}, .tabIndex = 46},
    {.name = "Frame2", .kind = ControlKind::Frame, .text = "Useful Buttons", .place = {3960, 120, 2295, 1335}, .tabIndex = 43},
    {.name = "prevun", .kind = ControlKind::Button, .text = "Previous Unit", .enabled = false, .place = {2520, 600, 1335, 375}, .tabIndex = 40},
    {.name = "nextun", .kind = ControlKind::Button, .text = "Next Unit", .enabled = false, .place = {2520, 120, 1335, 375}, .tabIndex = 39},
    {.name = "COUNTER1", .kind = ControlKind::TextBox, .text = "1", .place = {1320, 480, 1095, 285}, .tabIndex = 36},
    {.name = "Frame1", .kind = ControlKind::Frame, .text = "File Menu", .place = {2520, 1080, 1335, 3375}, .tabIndex = 33},
    {.name = "UNAME", .kind = ControlKind::TextBox, .maxLength = kNameLength, .place = {1320, 120, 1095, 285}, .tabIndex = 32},
    {.name = "USTATS", .kind = ControlKind::Frame, .text = "Unit Statistics", .place = {120, 840, 2295, 4935}, .tabIndex = 0},
    {.name = "Label3", .kind = ControlKind::Label, .text = "Unit Number", .place = {240, 480, 975, 255}, .tabIndex = 35},
    {.name = "Label2", .kind = ControlKind::Label, .text = "Unit Name", .place = {240, 120, 975, 255}, .tabIndex = 31},
    {.name = "WART", .index = 18, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1560, 4440, 375, 285}, .tabIndex = 86},
    {.name = "WART", .index = 17, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {600, 4440, 375, 285}, .tabIndex = 84},
    {.name = "WART", .index = 16, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {120, 4440, 375, 285}, .tabIndex = 83},
    {.name = "WART", .index = 15, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 3840, 615, 285}, .tabIndex = 80},
    {.name = "WART", .index = 14, .kind = ControlKind::TextBox, .container = "USTATS", .locked = true, .place = {120, 3840, 975, 285}, .tabIndex = 15},
    {.name = "WART", .index = 13, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 3360, 615, 285}, .tabIndex = 14},
    {.name = "WART", .index = 12, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 3120, 615, 285}, .tabIndex = 13},
    {.name = "WART", .index = 11, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 2880, 615, 285}, .tabIndex = 12},
    {.name = "WART", .index = 10, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 2640, 615, 285}, .tabIndex = 11},
    {.name = "WART", .index = 9, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 2400, 615, 285}, .tabIndex = 10},
    {.name = "WART", .index = 8, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 2160, 615, 285}, .tabIndex = 9},
    {.name = "WART", .index = 7, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 1920, 615, 285}, .tabIndex = 8},
    {.name = "WART", .index = 6, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 1680, 615, 285}, .tabIndex = 7},
    {.name = "WART", .index = 5, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 1440, 615, 285}, .tabIndex = 6},
    {.name = "WART", .index = 4, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 1200, 615, 285}, .tabIndex = 5},
    {.name = "WART", .index = 3, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 960, 615, 285}, .tabIndex = 4},
    {.name = "WART", .index = 2, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 720, 615, 285}, .tabIndex = 3},
    {.name = "WART", .index = 1, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 480, 615, 285}, .tabIndex = 2},
    {.name = "WART", .index = 0, .kind = ControlKind::TextBox, .container = "USTATS", .text = "0", .place = {1440, 240, 615, 285}, .tabIndex = 1},
    {.name = "Label14", .kind = ControlKind::Label, .container = "USTATS", .text = "Move", .place = {1560, 4200, 615, 255}, .tabIndex = 85},
    {.name = "Label13", .kind = ControlKind::Label, .container = "USTATS", .text = "Bombers' Special ", .place = {120, 4200, 1935, 255}, .tabIndex = 82},
    {.name = "Label1", .index = 14, .kind = ControlKind::Label, .container = "USTATS", .text = "Unit Type", .place = {120, 3600, 855, 255}, .tabIndex = 30},
    {.name = "Label1", .index = 13, .kind = ControlKind::Label, .container = "USTATS", .text = "Close DEF", .place = {120, 3360, 1215, 255}, .tabIndex = 29},
    {.name = "Label1", .index = 12, .kind = ControlKind::Label, .container = "USTATS", .text = "Air DEF", .place = {120, 3120, 1215, 255}, .tabIndex = 28},
    {.name = "Label1", .index = 11, .kind = ControlKind::Label, .container = "USTATS", .text = "Ground DEF", .place = {120, 2880, 1215, 255}, .tabIndex = 27},
    {.name = "Label1", .index = 10, .kind = ControlKind::Label, .container = "USTATS", .text = "Naval Attack", .place = {120, 2640, 1215, 255}, .tabIndex = 26},
    {.name = "Label1", .index = 9, .kind = ControlKind::Label, .container = "USTATS", .text = "Air Attack", .place = {120, 2400, 1215, 255}, .tabIndex = 25},
    {.name = "Label1", .index = 8, .kind = ControlKind::Label, .container = "USTATS", .text = "Hard Attack", .place = {120, 2160, 1215, 255}, .tabIndex = 24},
    {.name = "Label1", .index = 7, .kind = ControlKind::Label, .container = "USTATS", .text = "Soft Attack", .place = {120, 1920, 1215, 255}, .tabIndex = 23},
    {.name = "Label1", .index = 6, .kind = ControlKind::Label, .container = "USTATS", .text = "Initiative", .place = {120, 1680, 1215, 255}, .tabIndex = 22},
    {.name = "Label1", .index = 5, .kind = ControlKind::Label, .container = "USTATS", .text = "Range", .place = {120, 1440, 1215, 255}, .tabIndex = 21},
    {.name = "Label1", .index = 4, .kind = ControlKind::Label, .container = "USTATS", .text = "Spotting", .place = {120, 1200, 1215, 255}, .tabIndex = 20},
    {.name = "Label1", .index = 3, .kind = ControlKind::Label, .container = "USTATS", .text = "Movement", .place = {120, 960, 1215, 255}, .tabIndex = 19},
    {.name = "Label1", .index = 2, .kind = ControlKind::Label, .container = "USTATS", .text = "Max Fuel", .place = {120, 720, 1215, 255}, .tabIndex = 18},
    {.name = "Label1", .index = 1, .kind = ControlKind::Label, .container = "USTATS", .text = "Max ammo", .place = {120, 480, 1215, 255}, .tabIndex = 17},
    {.name = "Label1", .index = 0, .kind = ControlKind::Label, .container = "USTATS", .text = "Cost", .place = {120, 240, 1215, 255}, .tabIndex = 16},
    {.name = "LASTY", .kind = ControlKind::TextBox, .container = "Frame4", .place = {1680, 240, 375, 285}, .tabIndex = 64},
    {.name = "FIRSTY", .kind = ControlKind::TextBox, .container = "Frame4", .place = {720, 240, 375, 285}, .tabIndex = 63},
    {.name = "FIRSTM", .kind = ControlKind::TextBox, .container = "Frame4", .place = {120, 240, 375, 285}, .tabIndex = 62},
    {.name = "Label11", .kind = ControlKind::Label, .container = "Frame4", .text = "till", .place = {1200, 240, 255, 255}, .tabIndex = 65},
    {.name = "CREATEUN", .kind = ControlKind::Button, .container = "Frame1", .text = "Create", .enabled = false, .place = {120, 2640, 1095, 495}, .tabIndex = 42},
    {.name = "SAVEUN", .kind = ControlKind::Button, .container = "Frame1", .text = "Save", .enabled = false, .place = {120, 2040, 1095, 495}, .tabIndex = 41},
    {.name = "Readfile", .kind = ControlKind::Button, .container = "Frame1", .text = "Read", .enabled = false, .place = {120, 1440, 1095, 495}, .tabIndex = 38},
    {.name = "Closefile", .kind = ControlKind::Button, .container = "Frame1", .text = "Close File", .enabled = false, .place = {120, 840, 1095, 495}, .tabIndex = 37},
    {.name = "openfile", .kind = ControlKind::Button, .container = "Frame1", .text = "Open File", .place = {120, 240, 1095, 495}, .tabIndex = 34},
    {.name = "Command5", .kind = ControlKind::Button, .container = "Frame2", .text = "Toggle", .place = {1320, 600, 855, 375}, .tabIndex = 129},
    {.name = "Command7", .kind = ControlKind::Button, .container = "Frame2", .text = "Open All", .place = {120, 600, 975, 375}, .tabIndex = 128},
    {.name = "MAXCHK", .kind = ControlKind::CheckBox, .container = "Frame2", .value = 1, .place = {1440, 240, 255, 375}, .tabIndex = 44},
    {.name = "MAXUN", .kind = ControlKind::Label, .container = "Frame2", .place = {840, 240, 375, 255}, .tabIndex = 51},
    {.name = "Label5", .kind = ControlKind::Label, .container = "Frame2", .text = "Max Unit", .place = {120, 240, 735, 255}, .tabIndex = 45},
    {.name = "REPnr", .kind = ControlKind::TextBox, .container = "Frame3", .text = " ", .place = {1080, 720, 615, 285}, .tabIndex = 49},
    {.name = "REPUN", .kind = ControlKind::Button, .container = "Frame3", .text = "Replace", .enabled = false, .place = {120, 600, 855, 495}, .tabIndex = 48},
    {.name = "FRSTS", .kind = ControlKind::CheckBox, .container = "Frame3", .text = "Freeze Stats", .place = {120, 240, 1215, 255}, .tabIndex = 47},
    {.name = "Label4", .kind = ControlKind::Label, .container = "Frame3", .text = "Unit ", .place = {1200, 480, 495, 255}, .tabIndex = 50},
    {.name = "AMnr", .kind = ControlKind::TextBox, .container = "ADDinfo", .place = {1320, 1200, 375, 285}, .tabIndex = 67},
    {.name = "IMnr", .kind = ControlKind::TextBox, .container = "ADDinfo", .place = {1320, 960, 375, 285}, .tabIndex = 60},
    {.name = "LA", .kind = ControlKind::TextBox, .container = "ADDinfo", .place = {1320, 720, 375, 285}, .tabIndex = 58},
    {.name = "TARtyp", .kind = ControlKind::TextBox, .container = "ADDinfo", .place = {1320, 480, 375, 285}, .tabIndex = 56},
    {.name = "TRop", .kind = ControlKind::TextBox, .container = "ADDinfo", .place = {1320, 240, 375, 285}, .tabIndex = 54},
    {.name = "Label12", .kind = ControlKind::Label, .container = "ADDinfo", .text = "Animation", .place = {120, 1200, 735, 255}, .tabIndex = 66},
    {.name = "Label10", .kind = ControlKind::Label, .container = "ADDinfo", .text = "Image", .place = {120, 960, 975, 255}, .tabIndex = 59},
    {.name = "Label9", .kind = ControlKind::Label, .container = "ADDinfo", .text = "Land/Air", .place = {120, 720, 1095, 255}, .tabIndex = 57},
    {.name = "Label7", .kind = ControlKind::Label, .container = "ADDinfo", .text = "Target Type", .place = {120, 480, 1095, 255}, .tabIndex = 55},
    {.name = "Label8", .kind = ControlKind::Label, .container = "ADDinfo", .text = "Transport", .place = {120, 240, 735, 255}, .tabIndex = 53},
    {.name = "filepath", .kind = ControlKind::TextBox, .container = "Frame5", .text = kDefaultEquipmentPath, .align = Align::Right, .place = {120, 1560, 3495, 285}, .tabIndex = 127},
    {.name = "Command8", .kind = ControlKind::Button, .container = "Frame5", .text = "Full UPL Editor", .place = {2040, 720, 1575, 375}, .tabIndex = 87},
    {.name = "Command1", .kind = ControlKind::Button, .container = "Frame5", .text = "List Equipment Units", .enabled = false, .place = {120, 240, 1695, 375}, .tabIndex = 81},
    {.name = "Command3", .kind = ControlKind::Button, .container = "Frame5", .text = "List Units in Game", .enabled = false, .place = {120, 720, 1695, 375}, .tabIndex = 74},
    {.name = "KAVREXE", .kind = ControlKind::TextBox, .container = "Frame5", .text = kDefaultGamePath, .align = Align::Right, .place = {120, 1200, 3495, 285}, .tabIndex = 73},
    {.name = "Openkavr", .kind = ControlKind::Button, .container = "Frame5", .text = "Open EXE file", .place = {2040, 240, 1575, 375}, .tabIndex = 72},
    {.name = "Command6", .kind = ControlKind::Button, .container = "GMULIST", .text = "Separate", .place = {1080, 5520, 975, 375}, .tabIndex = 79},
    {.name = "Command4", .kind = ControlKind::Button, .container = "GMULIST", .text = "Close", .place = {120, 5520, 855, 375}, .tabIndex = 77},
    {.name = "GMLIST", .kind = ControlKind::List, .container = "GMULIST", .place = {120, 240, 2055, 5130}, .tabIndex = 76},
    {.name = "Command2", .kind = ControlKind::Button, .container = "LISTU", .text = "Close", .place = {120, 5520, 855, 375}, .tabIndex = 70},
    {.name = "ULISTER", .kind = ControlKind::List, .container = "LISTU", .place = {120, 240, 2055, 5130}, .tabIndex = 69},
    {.name = "UNrefresh", .kind = ControlKind::Button, .container = "Frame6", .text = "Refresh", .enabled = false, .place = {6960, 5520, 1095, 495}, .tabIndex = 126},
    {.name = "Frame8", .kind = ControlKind::Frame, .container = "Frame6", .text = "UnitType", .place = {2760, 360, 1335, 3375}, .tabIndex = 111},
    {.name = "Frame7", .kind = ControlKind::Frame, .container = "Frame6", .text = "Country", .place = {6960, 360, 1335, 4935}, .tabIndex = 96},
    {.name = "UNITkavr", .kind = ControlKind::List, .container = "Frame6", .place = {4440, 600, 2175, 5520}, .tabIndex = 94},
    {.name = "UNITlist", .kind = ControlKind::List, .container = "Frame6", .place = {240, 600, 2175, 5520}, .tabIndex = 92},
    {.name = "Command11", .kind = ControlKind::Button, .container = "Frame6", .text = "Save Changes", .enabled = false, .place = {2880, 5040, 1215, 495}, .tabIndex = 91},
    {.name = "Command10", .kind = ControlKind::Button, .container = "Frame6", .text = "Read Files", .place = {2880, 4440, 1215, 495}, .tabIndex = 90},
    {.name = "Command9", .kind = ControlKind::Button, .container = "Frame6", .text = "Quit UPL Editor", .place = {2880, 5640, 1215, 495}, .tabIndex = 89},
    {.name = "ESLOTS", .kind = ControlKind::Label, .container = "Frame6", .text = "0", .align = Align::Center, .place = {3120, 4200, 615, 255}, .tabIndex = 125},
    {.name = "Label17", .kind = ControlKind::Label, .container = "Frame6", .text = "Empty Slots", .place = {3000, 3960, 1215, 255}, .tabIndex = 124},
    {.name = "Label16", .kind = ControlKind::Label, .container = "Frame6", .text = "Available Units", .place = {4440, 360, 2175, 255}, .tabIndex = 95},
    {.name = "Label15", .kind = ControlKind::Label, .container = "Frame6", .text = "Created units:", .place = {360, 240, 2415, 255}, .tabIndex = 93},
    {.name = "Uopc", .index = 0, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[0], .value = 1, .place = {120, 240, 1095, 255}, .tabIndex = 123},
    {.name = "Uopc", .index = 1, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[1], .place = {120, 480, 1095, 255}, .tabIndex = 122},
    {.name = "Uopc", .index = 2, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[2], .place = {120, 720, 1095, 255}, .tabIndex = 121},
    {.name = "Uopc", .index = 3, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[3], .place = {120, 960, 1095, 255}, .tabIndex = 120},
    {.name = "Uopc", .index = 4, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[4], .place = {120, 1200, 1095, 255}, .tabIndex = 119},
    {.name = "Uopc", .index = 5, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[5], .place = {120, 1440, 1095, 255}, .tabIndex = 118},
    {.name = "Uopc", .index = 6, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[6], .place = {120, 1680, 1095, 255}, .tabIndex = 117},
    {.name = "Uopc", .index = 7, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[7], .place = {120, 1920, 1095, 255}, .tabIndex = 116},
    {.name = "Uopc", .index = 8, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[8], .place = {120, 2160, 1095, 255}, .tabIndex = 115},
    {.name = "Uopc", .index = 9, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[9], .place = {120, 2400, 1095, 255}, .tabIndex = 114},
    {.name = "Uopc", .index = 10, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[10], .place = {120, 2640, 1095, 255}, .tabIndex = 113},
    {.name = "Uopc", .index = 11, .kind = ControlKind::Option, .container = "Frame8", .text = kTypeCaptions[11], .place = {120, 2880, 1095, 255}, .tabIndex = 112},
    {.name = "Upan", .index = 0, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[0], .value = 1, .place = {120, 240, 1095, 255}, .tabIndex = 110},
    {.name = "Upan", .index = 1, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[1], .place = {120, 480, 1095, 255}, .tabIndex = 109},
    {.name = "Upan", .index = 2, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[2], .place = {120, 720, 1095, 255}, .tabIndex = 108},
    {.name = "Upan", .index = 3, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[3], .place = {120, 960, 1095, 255}, .tabIndex = 107},
    {.name = "Upan", .index = 4, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[4], .place = {120, 1200, 1095, 255}, .tabIndex = 106},
    {.name = "Upan", .index = 5, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[5], .place = {120, 1440, 1095, 255}, .tabIndex = 105},
    {.name = "Upan", .index = 6, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[6], .place = {120, 1680, 1095, 255}, .tabIndex = 104},
    {.name = "Upan", .index = 7, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[7], .place = {120, 1920, 1095, 255}, .tabIndex = 103},
    {.name = "Upan", .index = 8, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[8], .place = {120, 2160, 1095, 255}, .tabIndex = 102},
    {.name = "Upan", .index = 9, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[9], .place = {120, 2400, 1095, 255}, .tabIndex = 101},
    {.name = "Upan", .index = 10, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[10], .place = {120, 2640, 1095, 255}, .tabIndex = 100},
    {.name = "Upan", .index = 11, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[11], .place = {120, 2880, 1095, 255}, .tabIndex = 99},
    {.name = "Upan", .index = 12, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[12], .place = {120, 3120, 1095, 255}, .tabIndex = 98},
    {.name = "Upan", .index = 13, .kind = ControlKind::Option, .container = "Frame7", .text = kCountryCaptions[13], .place = {120, 3360, 1095, 255}, .tabIndex = 97},
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Returned in this order by notesItems: headings and entries are plain items alike. The 14 entries
// after "1.NATIONS:" and the 12 after "2.UNIT TYPES" match the 14 Upan and 12 Uopc options in
// kControls.
constexpr std::string_view kNotes[] = {
    "Useful notes:", "1.NATIONS:", "Norway", "England", "Italy", "Poland", "Germany", "Belgium",
    "France", "Russia", "USA", "Yugoslavia", "Rumunia", "Hungary", "Bulgaria", "Greece",
    "2.UNIT TYPES", "Infantry", "Tank", "Recon", "Anti Tank", "Artillery", "Anti Aircraft",
    "Air Defense", "Fortification", "Fighter", "Tac Bomber", "Level Bomber", "Transport"};
// clang-format on

} // namespace

// Returns kControls, whose rows set only the fields that differ from ControlRow's defaults. Rows
// with the same name, such as WART 0–18 or Label1 0–14, are told apart by index. Options Uopc 0
// and Upan 0 start with value 1. Frame6, GMULIST and LISTU start hidden, and some buttons start
// disabled. Each container's row comes before the rows that name it as container; a new row placed
// in a container should keep that order by going after the container's row. The span refers to
// static storage and stays valid for the whole program.
std::span<const ControlRow> controlTable() {
    return kControls;
}

// Returns a span over kNotes, 29 string_views of literals in static storage, so it stays valid for
// the whole program.
std::span<const std::string_view> notesItems() {
    return kNotes;
}

} // namespace kavrell

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win_fixture.h"

#include "formats/equipment_file.h"
#include "platform/charset.h"
#include "winview/frame.h"

#include <commctrl.h>

namespace kavrell::test {
namespace {

using WindowTest = WinViewTest;

// Maps the window's screen rectangle, as two points, into the client coordinates of its parent.
RECT placeInParent(HWND native) {
    RECT place{};
    GetWindowRect(native, &place);
    MapWindowPoints(nullptr, GetParent(native), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

TEST_F(WindowTest, EveryControlStandsAtItsPlaceInItsContainerAtTheWindowsDpi) {
    const int dpi = static_cast<int>(GetDpiForWindow(view.handle()));
    // Converts twips to pixels at 1440 twips per inch, with MulDiv rounding. For example, at 96
    // dpi, 120 twips gives 8 pixels.
    const auto pixels = [dpi](int twips) { return MulDiv(twips, dpi, 1440); };
    for (const Control& control : program.window.controls()) {
        const ControlRow& row = *control.row;
        SCOPED_TRACE(std::string(row.name) + "(" + std::to_string(row.index) + ")");
        HWND shown = native(row.name, row.index);
        const RECT place = placeInParent(shown);
        EXPECT_EQ(place.left, pixels(row.place.left));
        EXPECT_EQ(place.top, pixels(row.place.top));
        EXPECT_EQ(place.right - place.left, pixels(row.place.width));
        EXPECT_EQ(place.bottom - place.top, pixels(row.place.height));
        // An empty container name means the control sits directly on the main window.
        const HWND container = row.container.empty() ? view.handle() : native(row.container);
        EXPECT_EQ(GetParent(shown), container);
    }
    RECT client{};
    GetClientRect(view.handle(), &client);
    RECT status{};
    GetWindowRect(view.statusLine(), &status);
    EXPECT_EQ(client.right, pixels(10620));
    // The client height is checked without the status line, so the form's own area is what must
    // match.
    EXPECT_EQ(client.bottom - (status.bottom - status.top), pixels(6630));
}

// A frame's caption is drawn by a label as wide as the caption measured in the label's font,
// inside the frame and below what the frame holds: "Additional Info" shows whole.
TEST_F(WindowTest, EveryFrameShowsItsWholeCaption) {
    for (const Control& control : program.window.controls()) {
        if (control.row->kind != ControlKind::Frame)
            continue;
        SCOPED_TRACE(control.row->name);
        HWND frame = native(control.row->name);
        // The caption is shown by a separate label that belongs to the frame window. Its text must
        // equal the control's text.
        HWND label = win::Frame::caption(frame);
        const std::wstring caption = kavrell::wideText(control.text);
        wchar_t shown[256] = {};
        GetWindowTextW(label, shown, 256);
        EXPECT_EQ(shown, caption);
        HDC context = GetDC(label);
        // The caption is measured in the label's own font. The old object is selected back before
        // the device context is released.
        const HGDIOBJ previous =
            SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &extent);
        TEXTMETRICW metrics{};
        GetTextMetricsW(context, &metrics);
        SelectObject(context, previous);
        ReleaseDC(label, context);
        const RECT place = placeInParent(label);
        // The label must be strictly wider than the measured caption, and at least as tall as one
        // line of its font.
        EXPECT_GT(place.right - place.left, extent.cx);
        EXPECT_GE(place.bottom - place.top, metrics.tmHeight);
        RECT inside{};
        GetClientRect(frame, &inside);
        EXPECT_LE(place.right, inside.right);
        // GW_HWNDPREV walks the siblings above the label. Each of them must be a known control.
        for (HWND held = GetWindow(label, GW_HWNDPREV); held; held = GetWindow(held, GW_HWNDPREV))
            EXPECT_NE(view.positionOf(held), -1) << "only the frame's controls lie above it";
    }
}

// The rows of one container run from the top of the stacking order down.
TEST_F(WindowTest, SiblingsAreStackedInTheOrderOfTheTable) {
    const std::vector<Control>& controls = program.window.controls();
    // For every pair of rows in the same container, the later row must be found below the earlier
    // one. The search walks GW_HWNDNEXT from the upper row.
    for (std::size_t at = 0; at < controls.size(); ++at)
        for (std::size_t below = at + 1; below < controls.size(); ++below) {
            if (controls[at].row->container != controls[below].row->container)
                continue;
            HWND upper = native(controls[at].row->name, controls[at].row->index);
            HWND lower = native(controls[below].row->name, controls[below].row->index);
            bool found = false;
            for (HWND w = GetWindow(upper, GW_HWNDNEXT); w && !found; w = GetWindow(w, GW_HWNDNEXT))
                found = w == lower;
            EXPECT_TRUE(found) << controls[at].row->name << " above " << controls[below].row->name;
        }
}

// The start state of the controls is in the window's contract (view_contract/window_test.cpp).
TEST_F(WindowTest, CaptionMenuAndIconAreThoseOfTheWindow) {
    wchar_t caption[64]{};
    GetWindowTextW(view.handle(), caption, 64);
    EXPECT_EQ(std::wstring(caption), L"Velkari's Kavrell I Editor");
    HMENU bar = GetMenu(view.handle());
    ASSERT_NE(bar, nullptr);
    wchar_t item[32]{};
    // Reads the first menu of the bar, then the first item of its submenu. The item's text
    // includes the mnemonic marker and the tab-separated shortcut.
    GetMenuStringW(bar, 0, item, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(item), L"File");
    GetMenuStringW(GetSubMenu(bar, 0), 0, item, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(item), L"&End\tCtrl+E");
    // Both the large and the small class icon must be set.
    EXPECT_NE(GetClassLongPtrW(view.handle(), GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(view.handle(), GCLP_HICONSM), 0);
}

// Every byte from 1 to 255 of a name shows as the character it stands for, as on Linux, and
// goes back into the file as the same byte; all but byte 1, which the game's name rule clears
// on saving together with the byte after it, so unit 1 that holds it is not saved.
TEST_F(WindowTest, EveryByteOfTheCharacterSetShowsAndSavesAsItself) {
    std::vector<Bytes> records{unitRecord("Zero")};
    // Unit 0 is "Zero". Then come 13 names of 20 consecutive bytes each, the last running from 241
    // to 255, which is 15 bytes.
    for (int first = 1; first <= 255; first += 20) {
        std::string name;
        for (int byte = first; byte < first + 20 && byte <= 255; ++byte)
            name.push_back(static_cast<char>(byte));
        records.push_back(unitRecord(name));
    }
    writeFile("units.eqp", equipmentFile(static_cast<int>(records.size()), records));
    const Bytes before = readFile("units.eqp");
    clickOn("openfile");
    clickOn(controls::listEquipmentUnitsButton);
    for (int unit = 1; unit < static_cast<int>(records.size()); ++unit) {
        // Row unit - 1 of the list shows unit. The row may hold more than the name, so only
        // containment is checked.
        const std::wstring shown = item("ULISTER", unit - 1);
        std::wstring expected;
        for (int byte = 1 + 20 * (unit - 1); byte <= std::min(20 * unit, 255); ++byte)
            expected += kavrell::wideText(byteCharacter(static_cast<std::uint8_t>(byte)));
        EXPECT_NE(shown.find(expected), std::wstring::npos) << "unit " << unit;
    }
    // Unit 1 is skipped because it holds byte 1, which is not saved.
    for (int unit = 2; unit < static_cast<int>(records.size()); ++unit) {
        clickRow("ULISTER", unit - 1);
        // The counter must show the unit number before the name length is checked. This proves
        // that the clicked row loaded the right unit.
        ASSERT_EQ(text("COUNTER1"), std::to_string(unit));
        // For unit 2 the expected length is min(20, 235) = 20. For unit 13 it is 256 - 240 - 1 =
        // 15.
        ASSERT_EQ(characterCount(text("UNAME")), std::min(20u, 256u - 20u * (unit - 1) - 1))
            << "unit " << unit;
        clickOn("SAVEUN");
    }
    // Save writes every box, and some hidden bytes of its own: only the names are compared.
    const Bytes after = readFile("units.eqp");
    // Saving must not change the file's size. The name bytes are then compared in place.
    ASSERT_EQ(after.size(), before.size());
    for (int unit = 2; unit < static_cast<int>(records.size()); ++unit)
        for (int at = 0; at < kNameLength; ++at) {
            // Each name starts its record, after two bytes at the head of the file.
            const std::size_t place = 2 + static_cast<std::size_t>(unit * kRecordSize + at);
            ASSERT_EQ(after[place], before[place]) << "unit " << unit << ", name byte " << at;
        }
    EXPECT_FALSE(failed());
}

TEST_F(WindowTest, ATypedNameIsSavedInTheGamesCharacterSet) {
    writeFile("units.eqp", equipmentFile(2, {unitRecord("Zero"), unitRecord("Old")}));
    clickOn("openfile");
    // retype selects everything in the box before typing, so the old name "Old" is fully replaced.
    retype("UNAME", L"Tiger \u20ac\u0160\u017d\u00e9");
    clickOn("SAVEUN");
    const Bytes file = readFile("units.eqp");
    // Takes ten bytes starting 2 + 50 bytes into the file, one for each of the ten characters
    // typed.
    const Bytes name(file.begin() + 2 + 50, file.begin() + 2 + 50 + 10);
    // Each of the four non-ASCII characters must be saved as a single byte, as the ASCII letters
    // are.
    EXPECT_EQ(name, (Bytes{'T', 'i', 'g', 'e', 'r', ' ', 0x80, 0x8A, 0x8E, 0xE9}));
}

} // namespace
} // namespace kavrell::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "cli/picture_png.h"
#include "error_of.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kavrell::test {
namespace {

// The SVG is written by the tool itself, in every build: a cell per list with its number of
// units, and the slots of the bar counted in the legend.
TEST(Picture, TheSvgShowsEveryListAndTheSlots) {
    TempFolder folder;
    std::vector<std::vector<int>> lists(kListCount, std::vector<int>{1});
    lists[49] = {1, 2, 3, 4, 5, 6, 7};
    writeFile("game & mods.exe", gameWithLists(lists));
    ASSERT_EQ(data::drawPicture({.game = "game & mods.exe", .output = "table.svg"}), 0);
    const std::string svg = readText("table.svg");
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 100);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_NE(svg.find("<title>Purchase lists of game &amp; mods.exe</title>"), std::string::npos);
    for (std::string_view caption : kCountryCaptions)
        EXPECT_NE(svg.find(">" + std::string(caption) + "</text>"), std::string::npos) << caption;
    int ones = 0;
    for (std::size_t at = svg.find(">1</text>"); at != std::string::npos;
         at = svg.find(">1</text>", at + 1))
        ++ones;
    EXPECT_EQ(ones, kListCount - 1);
    EXPECT_NE(svg.find(">7</text>"), std::string::npos);
    EXPECT_NE(svg.find(">units: 174</text>"), std::string::npos);
    EXPECT_NE(svg.find(">list ends: 168</text>"), std::string::npos);
    EXPECT_NE(svg.find(">free: 278</text>"), std::string::npos);

    EXPECT_NE(data::errorOf([] {
                  (void)data::drawPicture({.game = "game & mods.exe", .output = "table.gif"});
              }).find("must end in .svg"),
              std::string::npos);
}

#if !defined(_WIN32) && defined(KAVRELL_DATA_PROGRAM)
// The PNG is the same picture rendered by Qt, in a program of its own; Qt's notes about the
// session (no runtime folder) are not the player's concern and do not reach stderr.
TEST(Picture, ThePngIsDrawnWithoutAWordFromQt) {
    ASSERT_TRUE(data::canDrawPng());
    TempFolder folder;
    writeFile("game.exe", gameWithLists(std::vector<std::vector<int>>(kListCount, {1})));
    // Appended piece by piece: gcc 12 warns, wrongly, of bounds on a chain of + here.
    std::string command = "env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM '";
    command += KAVRELL_DATA_PROGRAM;
    command += "' picture game.exe -o table.png 2> said.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << readText("said.txt");
    EXPECT_EQ(readText("said.txt"), "Picture written to table.png\n");
    EXPECT_TRUE(readText("table.png").starts_with("\x89PNG\r\n"));
}
#endif

} // namespace
} // namespace kavrell::test

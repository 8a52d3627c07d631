// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/channels.h"
#include "platform/failure.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"
#include "window/dispatcher.h"
#include "window/window_model.h"

#include <gtest/gtest.h>

namespace kavrell {
namespace {

// The dispatcher is declared after the window, channels and reporter it holds references to.
// Members are built in declaration order, so moving it earlier would hand it unbuilt objects.
class Dispatch : public ::testing::Test {
  protected:
    test::TempFolder folder;
    WindowModel window;
    ChannelTable channels;
    test::RecordingReporter reporter;
    Dispatcher dispatcher{window, channels, reporter};
    std::vector<std::string> ran;
};

TEST_F(Dispatch, TheStartStateHasOnlyTheFiveStartButtonsUsable) {
    std::vector<std::string_view> usable;
    // Only buttons are collected, in the order window.controls() gives them. That is why the
    // expected list below is ordered, not a set.
    for (const Control& control : window.controls())
        if (control.row->kind == ControlKind::Button && window.usable({control.row->name}))
            usable.push_back(control.row->name);
    EXPECT_EQ(usable, (std::vector<std::string_view>{
                          controls::openfile.name, controls::toggleButton.name,
                          controls::openAllButton.name, controls::fullEditorButton.name,
                          controls::Openkavr.name}));
    // None of the three frames is shown at the start. This is why a control inside one of them
    // takes no click until its frame is made visible.
    for (ControlId frame : {controls::LISTU, controls::GMULIST, controls::fullEditorPanel})
        EXPECT_FALSE(window.visible({frame})) << frame.name;
    EXPECT_EQ(window.text({"COUNTER1"}), "1");
    EXPECT_EQ(window.text({"REPnr"}), " ");
    EXPECT_EQ(window.text({"WART", 14}), "");
    EXPECT_EQ(window.text({"WART", 18}), "0");
    EXPECT_EQ(window.value({"MAXCHK"}), 1);
    EXPECT_EQ(window.itemCount({"UNOTES"}), 29);
    EXPECT_EQ(window.items({"UNOTES"}).back(), "Transport");
}

TEST_F(Dispatch, AClickRunsItsHandlerOnlyWhileTheControlIsUsable) {
    dispatcher.bind(controls::toggleButton, [&] { ran.push_back("toggle"); });
    dispatcher.bind({"Readfile"}, [&] { ran.push_back("read"); });
    dispatcher.bind(controls::closeGameListButton, [&] { ran.push_back("close"); });
    dispatcher.click(controls::toggleButton);
    dispatcher.click({"Readfile"});                  // disabled
    dispatcher.click(controls::closeGameListButton); // in a hidden frame
    // Once GMULIST is shown, the same close click that was ignored above now runs its handler.
    window.setVisible({"GMULIST"}, true);
    dispatcher.click(controls::closeGameListButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"toggle", "close"}));
}

// Only Uopc has a handler bound, so the Upan click must still select member 13 but call nothing.
// Member 0 of each group reads 0, so neither selection leaks into the other group.
TEST_F(Dispatch, AnOptionClickSelectsWithinItsOwnGroupOnly) {
    window.setVisible(controls::fullEditorPanel, true);
    std::vector<int> members;
    dispatcher.bindOptions(controls::Uopc, [&](int member) { members.push_back(member); });
    dispatcher.clickOption(controls::Uopc, 4);
    dispatcher.clickOption(controls::Upan, 13);
    EXPECT_EQ(members, std::vector<int>{4});
    EXPECT_EQ(window.selectedMember(controls::Uopc), 4);
    EXPECT_EQ(window.value({"Uopc", 0}), 0);
    EXPECT_EQ(window.selectedMember(controls::Upan), 13);
    EXPECT_EQ(window.value({"Upan", 0}), 0);
}

// The handler reads selectedText, so it sees "b" only if clickItem selects item 1 before calling
// it.
TEST_F(Dispatch, AListClickSelectsTheItemBeforeItsHandlerRuns) {
    window.setVisible({"LISTU"}, true);
    window.addItem({"ULISTER"}, "a");
    window.addItem({"ULISTER"}, "b");
    dispatcher.bind({"ULISTER"}, [&] { ran.push_back(window.selectedText({"ULISTER"})); });
    dispatcher.clickItem({"ULISTER"}, 1);
    EXPECT_EQ(ran, std::vector<std::string>{"b"});
    // Clearing the list must also drop the selection: the index falls to -1 and the text to empty.
    window.clear({"ULISTER"});
    EXPECT_EQ(window.selectedIndex({"ULISTER"}), -1);
    EXPECT_EQ(window.selectedText({"ULISTER"}), "");
}

// Channel 1 is opened before the click, so the failure must leave it open. Channels 5 and 21 are
// open on files the click itself opened, so both must be closed.
TEST_F(Dispatch, AFailureEndsTheClickAndClosesOnlyTheChannelsItOpened) {
    int status = -1;
    dispatcher.onEnd([&](int s) { status = s; });
    std::vector<bool> handled;
    dispatcher.onAfterAction([&](bool failed) { handled.push_back(failed); });
    channels.open(1, "equipment");
    channels.open(5, "game");
    bool fail = true;
    // inner is called directly, not through the dispatcher. The throw therefore unwinds through
    // the outer handler, and "after inner" is never recorded.
    auto inner = [&] {
        window.setText({"MAXUN"}, "written before");
        channels.writeByte(1, 0, 7);
        channels.close(5);
        // Channel 5 was open before the click, but it now holds a file this click opened. The
        // cleanup must treat it as the click's own channel.
        channels.open(5, "another game"); // open before, but on another file now
        channels.open(21, "list");
        if (fail)
            throw Failure("inner failed");
    };
    dispatcher.bind(controls::openAllButton, [&] {
        ran.push_back("outer");
        inner(); // a direct call
        ran.push_back("after inner");
    });
    dispatcher.click(controls::openAllButton);
    EXPECT_EQ(ran, std::vector<std::string>{"outer"});
    EXPECT_EQ(reporter.failures, std::vector<std::string>{"inner failed"});
    EXPECT_EQ(handled, std::vector<bool>{true});
    EXPECT_TRUE(channels.isOpen(1)) << "open before the click, it stays open";
    EXPECT_FALSE(channels.isOpen(5));
    EXPECT_FALSE(channels.isOpen(21));
    EXPECT_FALSE(dispatcher.ended());
    EXPECT_EQ(status, -1) << "the program goes on";
    // A failure undoes nothing already done: the window text and the byte 7 written at place 0
    // both remain.
    EXPECT_EQ(window.text({"MAXUN"}), "written before");
    EXPECT_EQ(test::readFile("equipment"), test::Bytes{7});

    // The second click shows the failure left the dispatcher usable. onAfterAction now gets false,
    // and the failure count stays at 1.
    fail = false;
    dispatcher.click(controls::openAllButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "outer", "after inner"}))
        << "the next click runs to its end";
    EXPECT_EQ(handled, (std::vector<bool>{true, false}));
    EXPECT_EQ(reporter.failures.size(), 1u);
    dispatcher.end();
    EXPECT_EQ(status, 0);
}

// Choosing a menu item follows the click rules: an unbound item does nothing, and a Failure is
// reported and closes the channel it opened. Each choice triggers the after-click callback, so
// three choices give at least three redraws.
TEST_F(Dispatch, AMenuItemRunsLikeAClickWhileTheProgramRuns) {
    int redraws = 0;
    dispatcher.onAfterClick([&] { ++redraws; });
    dispatcher.bindMenuItem(MenuCommand::CheckGameFiles, [&] { ran.push_back("check"); });
    dispatcher.bindMenuItem(MenuCommand::ImportUnits, [&] {
        channels.open(21, "units.csv");
        throw Failure("bad cell");
    });
    dispatcher.chooseMenuItem(MenuCommand::CheckGameFiles);
    dispatcher.chooseMenuItem(MenuCommand::ExportLists); // bound to nothing
    dispatcher.chooseMenuItem(MenuCommand::ImportUnits);
    EXPECT_EQ(ran, std::vector<std::string>{"check"});
    EXPECT_EQ(reporter.failures, std::vector<std::string>{"bad cell"});
    EXPECT_FALSE(channels.isOpen(21)) << "a failed item closes what it opened, as a click does";
    EXPECT_GE(redraws, 3);
    dispatcher.end();
    // After end(), choosing even a bound item must run nothing, so ran keeps its single entry.
    dispatcher.chooseMenuItem(MenuCommand::CheckGameFiles);
    EXPECT_EQ(ran.size(), 1u) << "nothing runs after End";
}

TEST(DataMenu, HoldsTheItemsInOrderInThreeGroups) {
    std::vector<std::string> texts;
    // Separator items are written as "-", which lets the expected list show where one group ends
    // and the next begins.
    for (const MenuItem& item : kDataMenu)
        texts.emplace_back(item.separator() ? "-" : item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Export Units to CSV...", "Export Purchase Lists to CSV...",
                         "Import Units from CSV...", "Import Purchase Lists from CSV...", "-",
                         "Make Mod of My Changes...", "Apply Mod...", "-", "Check Game Files",
                         "Compare with Originals"}));
    EXPECT_EQ(kDataMenuTitle, "&Data");
}

TEST_F(Dispatch, EndClosesEveryChannelWithStatusZero) {
    int status = -1;
    dispatcher.onEnd([&](int s) { status = s; });
    channels.open(5, "game");
    dispatcher.end();
    EXPECT_EQ(status, 0);
    // End closes every channel, not only those opened during a click.
    EXPECT_EQ(channels.openCount(), 0u);
}

} // namespace
} // namespace kavrell

// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_test.h"

#include "window/controls.h"

#include <stdexcept>

namespace kavrell::test {
namespace {

TEST(Controls, EveryNamedControlIsInTheTable) {
    const WindowModel window;
    for (ControlId id : controls::named())
        EXPECT_TRUE(window.has(id)) << id.name;
    for (ControlArray array : controls::namedArrays())
        EXPECT_TRUE(window.has(array(0))) << array.name;
}

TEST(Controls, BindingANameThatIsNotInTheTableFailsAtOnce) {
    WindowModel window;
    ChannelTable channels;
    RecordingReporter reporter;
    Dispatcher dispatcher(window, channels, reporter);
    EXPECT_THROW(dispatcher.bind({"Comand3"}, [] {}), std::logic_error);
    EXPECT_THROW(dispatcher.bind({"WART", 19}, [] {}), std::logic_error);
    EXPECT_THROW(dispatcher.bindOptions(ControlArray{"Upon"}, [](int) {}), std::logic_error);
    EXPECT_NO_THROW(dispatcher.bind(controls::listUnitsInGameButton, [] {}));
}

// Building the program binds every handler by the name of its control: a name that is not in
// the table throws while the program is built.
TEST(Controls, TheProgramBindsOnlyControlsOfTheTable) {
    RecordingReporter reporter;
    EXPECT_NO_THROW(Program program(reporter));
}

} // namespace
} // namespace kavrell::test

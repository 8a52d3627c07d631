// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV that Excel opens into columns with a double click is separated by the list separator
// of the user's locale: set here as a German or an English user has it, and back afterwards.
#include "platform/list_separator.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace kavrell::test {
namespace {

class UsersListSeparator : public ::testing::Test {
  protected:
    UsersListSeparator() { GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SLIST, before_, 8); }
    ~UsersListSeparator() override { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, before_); }

  private:
    wchar_t before_[8] = {};
};

TEST_F(UsersListSeparator, IsTheLocalesWhenTheImportsReadItElseTheComma) {
    const struct {
        const wchar_t* set;
        char separator;
    } cases[] = {
        {L";", ';'},   // a German, French or Polish Windows
        {L",", ','},   // an English one
        {L"\t", '\t'}, // read back as well
        {L"|", ','},   // none that the imports read back
        {L";;", ','},
    };
    for (const auto& each : cases) {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, each.set));
        EXPECT_EQ(localeListSeparator(), each.separator) << localeListSeparator();
    }
}

} // namespace
} // namespace kavrell::test

#include "platform/channels.h"
#include "platform/paths.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kavrell {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of a test, then puts back the old value.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class Paths : public ::testing::Test {
  protected:
    Paths() {
        fs::create_directories(drive / "KV" / "DAT");
        fs::create_directories(drive / "KV" / "exe");
        test::writeFile(drive / "KV" / "DAT" / "KAVREQUP.EQP", {1});
        test::writeFile(drive / "KV" / "exe" / "kavrell.exe", {2});
    }
    test::TempFolder folder;
    fs::path prefix = folder.path() / "prefix";
    fs::path drive = prefix / "dosdevices" / "c:";
    ScopedEnv wine{"WINEPREFIX", prefix.string()};
};

TEST_F(Paths, ResolveDriveLettersAndBackslashes) {
    const std::pair<const char*, fs::path> cases[] = {
        {"c:\\kv\\exe\\kavrell.exe", drive / "KV" / "exe" / "kavrell.exe"},
        {"C:\\KV\\EXE\\KAVRELL.EXE", drive / "KV" / "exe" / "kavrell.exe"},
        {"c:\\kv\\dat\\kavrequp.eqp", drive / "KV" / "DAT" / "KAVREQUP.EQP"},
        {"c:/kv/dat/kavrequp.eqp", drive / "KV" / "DAT" / "KAVREQUP.EQP"},
        {"c:\\kv\\dat\\New.eqp", drive / "KV" / "DAT" / "New.eqp"},
        {"sub\\file.eqp", "sub/file.eqp"},
        {"168", "168"},
        {"/tmp/x\\y", "/tmp/x/y"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(fs::path(resolvePath(text)), expected) << text;
}

TEST_F(Paths, ChannelsOpenTheResolvedFileAndCreateNewOnesWithTheTypedCase) {
    ChannelTable channels;
    channels.open(1, "c:\\kv\\dat\\kavrequp.eqp");
    EXPECT_EQ(channels.readByte(1, 0), 1);
    channels.open(2, "C:\\kv\\dat\\Created.BIN");
    EXPECT_TRUE(fs::exists(drive / "KV" / "DAT" / "Created.BIN"));
}

TEST(PathsWithoutPrefix, UseTheHomeWineFolder) {
    test::TempFolder home;
    ScopedEnv homeEnv("HOME", home.path().string());
    const char* old = std::getenv("WINEPREFIX");
    const std::string saved = old ? old : "";
    ::unsetenv("WINEPREFIX");
    EXPECT_EQ(fs::path(resolvePath("d:\\game")),
              home.path() / ".wine" / "dosdevices" / "d:" / "game");
    if (old)
        ::setenv("WINEPREFIX", saved.c_str(), 1);
}

} // namespace
} // namespace kavrell

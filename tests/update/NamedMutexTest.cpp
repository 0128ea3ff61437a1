#include "app/platform/NamedMutex.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace quillon {
namespace {

// Points the runtime folder at a temporary folder for the test's lifetime.
class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", m_dir.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }
    test::TempDir m_dir;
};

TEST_F(NamedMutexTest, OneHolderAtATime) {
    NamedMutex app("Quillon-upgrade");
    NamedMutex updater("Quillon-upgrade");
    EXPECT_EQ(app.Path(), m_dir / "Quillon-upgrade.lock");
    EXPECT_TRUE(app.TryLock());
    EXPECT_FALSE(updater.TryLock());
    EXPECT_FALSE(updater.Wait(std::chrono::milliseconds(20)));
    app.Release();
    EXPECT_TRUE(updater.Wait(std::chrono::milliseconds(20)));
    EXPECT_TRUE(updater.Owned());
}

TEST_F(NamedMutexTest, AHolderThatDiesAbandonsTheMutex) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        NamedMutex held("app/one");
        held.TryLock();
        ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    NamedMutex waiter("app/one");
    EXPECT_EQ(waiter.Path(), m_dir / "app_one.lock");
    EXPECT_FALSE(waiter.TryLock());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(waiter.Wait(std::chrono::seconds(5)));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(NamedMutexTest, MissingRuntimeFolderFallsBackToAPrivateFolder) {
    ::setenv("XDG_RUNTIME_DIR", (m_dir / "missing").c_str(), 1);
    ::setenv("TMPDIR", m_dir.path().c_str(), 1);
    NamedMutex mutex("m");
    EXPECT_EQ(mutex.Path(), m_dir / ("quillon-" + std::to_string(::getuid()) + "/m.lock"));
    EXPECT_EQ(test::Mode(m_dir / ("quillon-" + std::to_string(::getuid()))), 0700u);
    ::unsetenv("TMPDIR");
}

} // namespace
} // namespace quillon

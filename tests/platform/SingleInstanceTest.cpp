#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempTree.h"

namespace dw {
namespace {

TEST(SingleInstanceTest, SecondCopyIsRefusedUntilTheFirstEnds) {
    test::TempTree dir;
    auto first = std::make_unique<SingleInstance>(dir.root());
    ASSERT_TRUE(first->acquire());
    // Another process sees the lock.
    const pid_t child = fork();
    if (child == 0) {
        SingleInstance second(dir.root());
        _exit(second.acquire() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "second copy was let in";
    // The lock file stays; only the lock goes with the first copy.
    first.reset();
    SingleInstance third(dir.root());
    EXPECT_TRUE(third.acquire());
}

TEST(SingleInstanceTest, AnUnusableDirectoryDoesNotStopTheProgram) {
    SingleInstance nowhere("/nonexistent/dir");
    EXPECT_TRUE(nowhere.acquire());
}

}  // namespace
}  // namespace dw

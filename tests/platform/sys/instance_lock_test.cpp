/*
 * Tests an instance lock file, the check that decides whether another process may be ended, and
 * the reading of a show command from the environment. A lock is taken by one InstanceLock object
 * at a time, and OwnerPid reads the holder's process id back from the file, giving 0 when there is
 * none. The lock follows the process: once the holding child has been ended and reaped, another
 * object can take it. Only a process running this same program from this folder passes
 * IsSameProgramHere, and only such a process is ended by EndSameProgram.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/instance_lock.h"
#include "platform/sys/launch.h"
#include "support/temp_dir.h"

namespace {

TEST(InstanceLock, OneHolderAtATimeAndItsPidIsReadable) {
    testing_support::TempDir dir;
    platform::InstanceLock first("game.lock");
    platform::InstanceLock second("game.lock");
    EXPECT_EQ(first.OwnerPid(), 0);  // no file yet
    ASSERT_TRUE(first.TryAcquire());
    // A second TryAcquire on the holder succeeds again; it does not count as a clash with itself.
    EXPECT_TRUE(first.TryAcquire());  // held already
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.OwnerPid(), static_cast<int>(getpid()));
    first.Release();
    // After Release, OwnerPid is 0 again, so the pid left in the file is not read as a live owner.
    EXPECT_EQ(second.OwnerPid(), 0);
    EXPECT_TRUE(second.TryAcquire());
}

TEST(InstanceLock, TheLockGoesWithTheProcess) {
    testing_support::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::InstanceLock lock("game.lock");
        char c = lock.TryAcquire() ? '1' : '0';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        pause();
        _exit(0);
    }
    // Blocks until the child reports, so the checks below only run once the child holds the lock
    // (or has failed to take it).
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    platform::InstanceLock mine("game.lock");
    EXPECT_FALSE(mine.TryAcquire());
    EXPECT_EQ(mine.OwnerPid(), static_cast<int>(child));
    // The child runs this test program in this folder: it may be ended.
    EXPECT_TRUE(platform::IsSameProgramHere(child));
    EXPECT_TRUE(platform::EndSameProgram(child, 2000));
    int status = 0;
    // The child must be reaped before TryAcquire; until then the test cannot assume its hold is
    // gone.
    waitpid(child, &status, 0);
    EXPECT_TRUE(mine.TryAcquire());
    close(ready[0]);
    close(ready[1]);
}

TEST(InstanceLock, OnlyThisProgramInThisFolderMayBeEnded) {
    testing_support::TempDir dir;
    EXPECT_FALSE(platform::IsSameProgramHere(static_cast<int>(getpid())));  // never itself
    EXPECT_FALSE(platform::IsSameProgramHere(0));
    EXPECT_FALSE(platform::IsSameProgramHere(-5));
    EXPECT_FALSE(platform::IsSameProgramHere(1));  // another program
    // The pipe closes when the child has become the other program (its end
    // closes on exec), so the test never looks at it before.
    int execed[2];
    ASSERT_EQ(pipe2(execed, O_CLOEXEC), 0);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        close(execed[0]);
        execlp("sleep", "sleep", "5", static_cast<char*>(nullptr));
        _exit(1);
    }
    close(execed[1]);
    char c = 0;
    // A read interrupted by a signal is retried; end of file or a byte ends the wait. If exec
    // fails, the child's _exit closes its end as well.
    while (read(execed[0], &c, 1) < 0 && errno == EINTR) {
    }
    close(execed[0]);
    EXPECT_FALSE(platform::IsSameProgramHere(static_cast<int>(other)));
    // A process running another program is not ended, even with a short wait.
    EXPECT_FALSE(platform::EndSameProgram(static_cast<int>(other), 10));
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

TEST(InstanceLock, DamagedPidFilesGiveNoOwner) {
    testing_support::TempDir dir;
    // The last text is larger than an int can hold, and "-4" and "0" are not usable pids; each
    // gives 0.
    const char* contents[] = {"", "abc", "-4\n", "0", "99999999999999"};
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        std::ofstream("game.lock") << text;
        EXPECT_EQ(platform::InstanceLock("game.lock").OwnerPid(), 0);
    }
}

TEST(Launch, ShowCommandIsTakenFromTheEnvironmentOnce) {
    struct Case {
        const char* value;  // null: not set
        int expected;
    };
    // Only "5" and "3" replace the default of 1 here; empty, non-numeric, negative and "123" all
    // fall back to the default.
    const Case cases[] = {{nullptr, 1}, {"5", 5}, {"3", 3}, {"", 1}, {"x5", 1}, {"-5", 1}, {"123", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv(platform::kShowCommandVariable, c.value, 1);
        else
            unsetenv(platform::kShowCommandVariable);
        EXPECT_EQ(platform::TakeShowCommand(1), c.expected);
        // Taking the value also removes the variable, so a later call sees it unset.
        EXPECT_EQ(std::getenv(platform::kShowCommandVariable), nullptr);
    }
}

}  // namespace

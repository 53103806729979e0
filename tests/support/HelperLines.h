#pragma once

// How the tests' helper programs talk to the test that runs them: a line on stdout, flushed at
// once, for each thing the test waits for, and stdin as the test's hold on the program (it ends
// when stdin closes).

#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace orvanta::test::helper {

inline void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// False once the test has closed stdin; never waits.
inline bool stdinOpen()
{
    pollfd fd { STDIN_FILENO, POLLIN, 0 };
    if (poll(&fd, 1, 0) <= 0)
        return true;
    char buffer[64];
    return read(STDIN_FILENO, buffer, sizeof buffer) > 0;
}

// Until stdin or the display's connection (none: -1) has something to read, at most timeoutMs
// (-1: no limit).
inline void waitForStdinOr(int displayFd, int timeoutMs)
{
    pollfd fds[2] = { { STDIN_FILENO, POLLIN, 0 }, { displayFd, POLLIN, 0 } };
    poll(fds, displayFd >= 0 ? 2 : 1, timeoutMs);
}

} // namespace orvanta::test::helper

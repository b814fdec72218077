// The main function of every test program: the tests run headless, with the
// shared test data found without a wrapper around the command.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TESSALY_TEST_DATA", TESSALY_TEST_DATA_DIR, 0);
    // Each test program talks only to itself over the copy-data sockets.
    setenv("TESSALY_COPYDATA_SCOPE", std::to_string(getpid()).c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

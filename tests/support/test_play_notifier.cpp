// Stands in for the game player in the test-play tests. It writes what it
// was started with to "notifier_start.txt" in its working folder, then runs
// the steps of TESSALY_NOTIFIER_SCRIPT (separated by spaces):
//   start / end      the notices 1 and 0 to the editor (an int 1 behind them)
//   short            notice 0 with only two bytes behind it
//   wait:<ms>        sleep
//   stay             sleep until ended from outside
//   crash            end by a signal, without a notice
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win/copy_data.h"

namespace {

void Notify(std::uintptr_t data, std::uint32_t size) {
    const std::int32_t value = 1;
    COPYDATASTRUCT cds;
    cds.dwData = data;
    cds.cbData = size;
    cds.lpData = &value;
    platform::SendCopyData("Tessaly_Editor", 0, cds);
}

}  // namespace

int main(int argc, char** argv) {
    {
        char cwd[4096] = {};
        std::ofstream out("notifier_start.txt");
        out << "args=" << (argc - 1) << "\n";
        for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
        out << "cwd=" << (getcwd(cwd, sizeof cwd) ? cwd : "") << "\n";
        const char* show = std::getenv("TESSALY_SHOW_COMMAND");
        out << "show=" << (show ? show : "") << "\n";
    }
    const char* script = std::getenv("TESSALY_NOTIFIER_SCRIPT");
    std::istringstream steps(script ? script : "");
    std::string step;
    while (steps >> step) {
        if (step == "start") {
            Notify(1, 4);
        } else if (step == "end") {
            Notify(0, 4);
        } else if (step == "short") {
            Notify(0, 2);
        } else if (step.rfind("wait:", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(step.c_str() + 5)));
        } else if (step == "stay") {
            for (;;) pause();
        } else if (step == "crash") {
            raise(SIGKILL);
        }
    }
    return 0;
}

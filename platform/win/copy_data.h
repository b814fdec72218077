// WM_COPYDATA between programs: a program that takes notices listens on a
// local socket named after its window class; a sender connects, hands over
// the block and waits until the receiver has handled it. The receiver takes
// blocks only from processes of its own user.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/win_types.h"

struct COPYDATASTRUCT {
    std::uintptr_t dwData = 0;
    DWORD cbData = 0;
    const void* lpData = nullptr;
};

namespace platform {

// The socket address of a window class for the calling user (abstract name).
std::string CopyDataAddress(const char* className);

// Sends a block to the program whose window class is className, as
// SendMessage(WM_COPYDATA) would, and waits for it to be handled. The whole
// send (connecting, handing over, the answer) takes at most timeoutMs.
// `from` stands for the sender's window (wParam). 1 when the receiver
// handled it; 0 when no such program listens, which is normal.
LRESULT SendCopyData(const char* className, std::uintptr_t from, const COPYDATASTRUCT& data,
                     unsigned timeoutMs = 5000);

// A received block; from is the sender's wParam, pid its process.
struct CopyDataNotice {
    std::uintptr_t from = 0;
    int pid = 0;
    std::uintptr_t dwData = 0;
    std::vector<std::uint8_t> bytes;
};

class CopyDataListener {
public:
    using Handler = std::function<void(const CopyDataNotice&)>;

    CopyDataListener() = default;
    CopyDataListener(const CopyDataListener&) = delete;
    CopyDataListener& operator=(const CopyDataListener&) = delete;
    ~CopyDataListener() { Stop(); }

    // Listens for className; the handler runs on the listener's own thread,
    // one block at a time. False when the name is taken.
    bool Start(const char* className, Handler handler);
    void Stop();

private:
    void Run();

    int fd_ = -1;
    int wake_[2] = {-1, -1};
    Handler handler_;
    std::thread thread_;
};

// A sender is accepted when it runs as the same user as the receiver.
bool CopyDataSenderAllowed(unsigned senderUid, unsigned ownUid);

}  // namespace platform

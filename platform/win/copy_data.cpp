#include "platform/win/copy_data.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The block on the wire: from, dwData, byte count, then the bytes.
struct Header {
    std::uint64_t from;
    std::uint64_t dwData;
    std::uint32_t size;
};
constexpr std::uint32_t kMaxBlock = 1u << 20;

socklen_t MakeAddress(const std::string& name, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // Abstract name: a leading NUL, not a file.
    std::size_t n = std::min(name.size(), sizeof addr->sun_path - 1);
    std::memcpy(addr->sun_path + 1, name.data(), n);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

bool WaitFd(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    int r;
    do {
        r = poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & events);
}

bool WriteAll(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n) {
        ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t n, int timeoutMs) {
    char* p = static_cast<char*>(data);
    while (n) {
        if (!WaitFd(fd, POLLIN, timeoutMs)) return false;
        ssize_t r = recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

std::string CopyDataAddress(const char* className) {
    // TESSALY_COPYDATA_SCOPE keeps programs that set it (test runs) apart
    // from every other program of the user.
    const char* scope = std::getenv("TESSALY_COPYDATA_SCOPE");
    std::string address = "tessaly/" + std::to_string(getuid()) + "/";
    if (scope && *scope) address += std::string(scope) + "/";
    return address + (className ? className : "");
}

bool CopyDataSenderAllowed(unsigned senderUid, unsigned ownUid) { return senderUid == ownUid; }

LRESULT SendCopyData(const char* className, std::uintptr_t from, const COPYDATASTRUCT& data, unsigned timeoutMs) {
    if (data.cbData > kMaxBlock || (data.cbData && !data.lpData)) return 0;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_un addr;
    socklen_t len = MakeAddress(CopyDataAddress(className), &addr);
    LRESULT result = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
        Header h{from, data.dwData, data.cbData};
        char reply = 0;
        if (WriteAll(fd, &h, sizeof h) && WriteAll(fd, data.lpData, data.cbData) &&
            ReadAll(fd, &reply, 1, static_cast<int>(timeoutMs)))
            result = reply == 1 ? 1 : 0;
    }
    close(fd);
    return result;
}

bool CopyDataListener::Start(const char* className, Handler handler) {
    Stop();
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr;
    socklen_t len = MakeAddress(CopyDataAddress(className), &addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 8) != 0 || pipe(wake_) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    handler_ = std::move(handler);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void CopyDataListener::Stop() {
    if (fd_ < 0) return;
    char c = 0;
    if (write(wake_[1], &c, 1) != 1) {
    }
    if (thread_.joinable()) thread_.join();
    close(fd_);
    close(wake_[0]);
    close(wake_[1]);
    fd_ = -1;
    wake_[0] = wake_[1] = -1;
}

void CopyDataListener::Run() {
    for (;;) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        ucred cred{};
        socklen_t credLen = sizeof cred;
        Header h{};
        CopyDataNotice notice;
        bool ok = getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 &&
                  CopyDataSenderAllowed(cred.uid, getuid()) && ReadAll(c, &h, sizeof h, 2000) &&
                  h.size <= kMaxBlock;
        if (ok) {
            notice.bytes.resize(h.size);
            ok = ReadAll(c, notice.bytes.data(), h.size, 2000);
        }
        if (ok) {
            notice.from = static_cast<std::uintptr_t>(h.from);
            notice.pid = cred.pid;
            notice.dwData = static_cast<std::uintptr_t>(h.dwData);
            if (handler_) handler_(notice);
            char reply = 1;
            WriteAll(c, &reply, 1);
        }
        close(c);
    }
}

}  // namespace platform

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

// The block on the wire: from (8 bytes), dwData (8), the byte count (4),
// each little-endian, then the bytes.
constexpr std::size_t kHeaderBytes = 20;
constexpr std::uint32_t kMaxBlock = 1u << 20;
// A sender hands over its whole block within this time after it connected,
// or its connection is closed; others are served meanwhile.
constexpr int kFrameDeadlineMs = 2000;
// Connections read side by side; more wait in the listen queue.
constexpr std::size_t kMaxConnections = 16;

void PutLE(std::uint8_t* at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t GetLE(const std::uint8_t* at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return v;
}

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

using Clock = std::chrono::steady_clock;

// Whole milliseconds left until the deadline, at least 1 while any is left;
// 0 once it has passed.
int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return static_cast<int>(std::min<long long>((left + 999) / 1000, 1 << 30));
}

// Connects before the deadline. A local listener with a full queue makes a
// non-blocking connect fail at once rather than wait, so the connect blocks
// with a send timeout: short steps, as the kernel rounds a long one up by
// up to a quarter of a second.
bool ConnectBy(int fd, const sockaddr_un& addr, socklen_t len, Clock::time_point deadline) {
    constexpr int kStepMs = 50;
    for (;;) {
        const int ms = std::min(MsLeft(deadline), kStepMs);
        if (ms == 0) return false;
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) return false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0) return true;
        if (errno != EINTR && errno != EAGAIN) return false;
    }
}

bool WriteAll(int fd, const void* data, std::size_t n, Clock::time_point deadline) {
    const char* p = static_cast<const char*>(data);
    while (n) {
        ssize_t w = send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ms = MsLeft(deadline);
            if (ms == 0 || !WaitFd(fd, POLLOUT, ms)) return false;
            continue;
        }
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t n, Clock::time_point deadline) {
    char* p = static_cast<char*>(data);
    while (n) {
        const int ms = MsLeft(deadline);
        if (ms == 0 || !WaitFd(fd, POLLIN, ms)) return false;
        ssize_t r = recv(fd, p, n, MSG_DONTWAIT);
        if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

// A sender's connection while its block comes in.
struct Incoming {
    int fd = -1;
    int pid = 0;
    Clock::time_point deadline;
    std::vector<std::uint8_t> bytes;  // the header, then the block
    std::size_t want = kHeaderBytes;
};

// Reads what has arrived. False when the connection is to be closed (the
// sender went, or its block is too long); true while more is to come and
// once the block is whole.
bool ReadArrived(Incoming& in) {
    for (;;) {
        if (in.bytes.size() == in.want) {
            if (in.want > kHeaderBytes) return true;
            const std::uint64_t size = GetLE(in.bytes.data() + 16, 4);
            if (size > kMaxBlock) return false;
            in.want = kHeaderBytes + static_cast<std::size_t>(size);
            if (in.want == kHeaderBytes) return true;
        }
        const std::size_t have = in.bytes.size();
        in.bytes.resize(in.want);
        ssize_t r = recv(in.fd, in.bytes.data() + have, in.want - have, MSG_DONTWAIT);
        if (r < 0 && errno == EINTR) r = 0;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            in.bytes.resize(have);
            return true;
        }
        if (r <= 0) return false;
        in.bytes.resize(have + static_cast<std::size_t>(r));
    }
}

// Whole once ReadArrived has read as much as the header asks for.
bool Complete(const Incoming& in) { return in.bytes.size() == in.want; }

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
    // One deadline for the whole send: the connect, the block and the answer.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_un addr;
    socklen_t len = MakeAddress(CopyDataAddress(className), &addr);
    LRESULT result = 0;
    if (ConnectBy(fd, addr, len, deadline)) {
        std::uint8_t header[kHeaderBytes];
        PutLE(header, from, 8);
        PutLE(header + 8, data.dwData, 8);
        PutLE(header + 16, data.cbData, 4);
        char reply = 0;
        if (WriteAll(fd, header, sizeof header, deadline) && WriteAll(fd, data.lpData, data.cbData, deadline) &&
            ReadAll(fd, &reply, 1, deadline))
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
    // Every sender has its own deadline for its whole block, so one that
    // sends slowly holds no other back.
    std::vector<Incoming> open;
    auto drop = [&open](std::size_t k) {
        close(open[k].fd);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
    };
    for (;;) {
        std::vector<pollfd> p;
        p.push_back({wake_[0], POLLIN, 0});
        p.push_back({fd_, static_cast<short>(open.size() < kMaxConnections ? POLLIN : 0), 0});
        for (const Incoming& in : open) p.push_back({in.fd, POLLIN, 0});
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        for (const Incoming& in : open) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(in.deadline - now).count();
            const int ms = static_cast<int>(std::clamp<long long>(left + 1, 0, kFrameDeadlineMs));
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        if (poll(p.data(), p.size(), timeout) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (p[0].revents) break;
        // Blocks that came in (or senders that went), in the order the
        // senders connected; each handled block is answered.
        std::vector<char> finished(open.size(), 0);
        for (std::size_t k = 0; k < open.size(); ++k) {
            if (!p[k + 2].revents) continue;
            Incoming& in = open[k];
            finished[k] = 1;
            if (!ReadArrived(in)) continue;
            if (!Complete(in)) {
                finished[k] = 0;
                continue;
            }
            CopyDataNotice notice;
            notice.from = static_cast<std::uintptr_t>(GetLE(in.bytes.data(), 8));
            notice.dwData = static_cast<std::uintptr_t>(GetLE(in.bytes.data() + 8, 8));
            notice.pid = in.pid;
            notice.bytes.assign(in.bytes.begin() + kHeaderBytes, in.bytes.end());
            if (handler_) handler_(notice);
            const char reply = 1;
            send(in.fd, &reply, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        const Clock::time_point after = Clock::now();
        for (std::size_t k = open.size(); k-- > 0;)
            if (finished[k] || open[k].deadline <= after) drop(k);
        if (!(p[1].revents & POLLIN)) continue;
        int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        ucred cred{};
        socklen_t credLen = sizeof cred;
        if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) != 0 || !CopyDataSenderAllowed(cred.uid, getuid())) {
            close(c);
            continue;
        }
        Incoming in;
        in.fd = c;
        in.pid = cred.pid;
        in.deadline = after + std::chrono::milliseconds(kFrameDeadlineMs);
        open.push_back(std::move(in));
    }
    for (Incoming& in : open) close(in.fd);
}

}  // namespace platform

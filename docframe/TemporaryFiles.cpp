#include "TemporaryFiles.h"

#include "EngineError.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace slipforge::docframe {

namespace {

// A process writes one output at a time (a file, or a page folder), so a few
// slots are plenty. Plain arrays and atomics only: the signal handler reads them.
struct Slot {
    std::atomic<bool> used{false};
    TemporaryPath::Kind kind = TemporaryPath::Kind::File;
    std::atomic<int> pages{0};
    char path[PATH_MAX] = {};
};

std::array<Slot, 8> slots;

// Writes "<folder>/<n>.png" into `out` without allocating.
void pagePath(const char* folder, int page, char (&out)[PATH_MAX]) {
    char digits[16];
    int length = 0;
    for (int n = page; n > 0 || length == 0; n /= 10) digits[length++] = char('0' + n % 10);
    std::size_t at = 0;
    auto put = [&](char c) {
        if (at + 1 < sizeof out) out[at++] = c;
    };
    for (const char* c = folder; *c; ++c) put(*c);
    put('/');
    while (length > 0) put(digits[--length]);
    for (const char* c = ".png"; *c; ++c) put(*c);
    out[at] = '\0';
}

} // namespace

TemporaryPath::TemporaryPath(const std::string& path, Kind kind) : slot_(-1) {
    if (path.size() >= PATH_MAX) throw EngineError("The output path is too long: " + path);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        if (slot.used.load()) continue;
        slot.kind = kind;
        slot.pages.store(0);
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true);
        slot_ = int(i);
        return;
    }
    throw EngineError("Too many output files are open at once");
}

TemporaryPath::~TemporaryPath() { slots[std::size_t(slot_)].used.store(false); }

void TemporaryPath::setPageCount(int pages) { slots[std::size_t(slot_)].pages.store(pages); }

void removeTemporariesNow() noexcept {
    for (Slot& slot : slots) {
        if (!slot.used.load()) continue;
        if (slot.kind == TemporaryPath::Kind::File) {
            ::unlink(slot.path);
            continue;
        }
        char page[PATH_MAX];
        for (int n = slot.pages.load(); n >= 1; --n) {
            pagePath(slot.path, n, page);
            ::unlink(page);
        }
        // The page being written when the signal came is one past the count.
        pagePath(slot.path, slot.pages.load() + 1, page);
        ::unlink(page);
        ::rmdir(slot.path);
    }
}

std::string pageFileName(int page) { return std::to_string(page) + ".png"; }

InterruptionsHeld::InterruptionsHeld() {
    sigset_t interruptions;
    sigemptyset(&interruptions);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&interruptions, signal);
    pthread_sigmask(SIG_BLOCK, &interruptions, &previous_);
}

InterruptionsHeld::~InterruptionsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

} // namespace slipforge::docframe

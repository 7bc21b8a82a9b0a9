#include "ProcessTemporaryFiles.h"

#include "docframe/EngineError.h"
#include "docframe/OutputHooks.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

#include <unistd.h>

namespace slipforge::jobrun {

namespace {

// A slot is claimed before its path is written and read by the signal handler
// only once it is ready, so a handler never sees half a path.
enum class SlotState { Free, Claimed, Ready };

// A process writes few outputs at a time (a file, or a page folder), so a few
// slots are plenty. Plain arrays and atomics only: the signal handler reads them.
struct Slot {
    std::atomic<SlotState> state{SlotState::Free};
    TemporaryKind kind = TemporaryKind::File;
    std::atomic<int> pages{0};
    char path[PATH_MAX] = {};
};

static_assert(std::atomic<SlotState>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler reads the slots");

std::array<Slot, 8> slots;

// Writes "<folder>/<n><suffix>" into `out` without allocating.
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
    for (const char* c = docframe::PageFileSuffix; *c; ++c) put(*c);
    out[at] = '\0';
}

void removePageFolder(const Slot& slot) {
    char page[PATH_MAX];
    // The page being written when the signal came is one past the count.
    for (int n = slot.pages.load() + 1; n >= 1; --n) {
        pagePath(slot.path, n, page);
        ::unlink(page);
    }
    ::rmdir(slot.path);
}

} // namespace

int registerTemporary(const std::string& path, TemporaryKind kind) {
    if (path.size() >= PATH_MAX) throw docframe::EngineError("The output path is too long: " + path);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        SlotState free = SlotState::Free;
        if (!slot.state.compare_exchange_strong(free, SlotState::Claimed)) continue;
        slot.kind = kind;
        slot.pages.store(0);
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(SlotState::Ready);
        return int(i);
    }
    throw docframe::EngineError("Too many output files are open at once");
}

void setTemporaryPageCount(int temporary, int pages) { slots[std::size_t(temporary)].pages.store(pages); }

void unregisterTemporary(int temporary) noexcept { slots[std::size_t(temporary)].state.store(SlotState::Free); }

void removeTemporariesNow() noexcept {
    for (const Slot& slot : slots) {
        if (slot.state.load() != SlotState::Ready) continue;
        if (slot.kind == TemporaryKind::File)
            ::unlink(slot.path);
        else
            removePageFolder(slot);
    }
}

} // namespace slipforge::jobrun

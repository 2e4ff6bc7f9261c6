#include "common/CommandRoom.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ductora {

void reserveCommandRoom(std::vector<PlotCommand>& commands, std::size_t count)
{
    try {
        commands.reserve(count);
    } catch (const std::bad_alloc&) {
        return; // the list grows as it goes
    } catch (const std::length_error&) {
        return;
    }
#ifdef __linux__
    // Only the whole large pages inside the room can be given large pages.
    constexpr std::uintptr_t Large = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(commands.data());
    const auto from = (start + Large - 1) & ~(Large - 1);
    const auto to = (start + commands.capacity() * sizeof(PlotCommand)) & ~(Large - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace ductora

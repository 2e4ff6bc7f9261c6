// The floor for reading a plot file: one pass, std::from_chars over every number into
// 12-byte records, nothing else (no rules for odd text, no report, no Qt); the file is mapped.
// ductora-render's load is measured against this program by compare-hp2xx.sh.
//   floor_parser FILE.plt     prints the number of commands and the largest X and Y
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Record {
    char mnemonic[2];
    float x;
    float y;
};
static_assert(sizeof(Record) == 12);

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_parser FILE.plt\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    // The file's pages as the system holds them, mapped at once: no copy, no fault per page.
    const std::size_t have = std::size_t(st.st_size);
    void* mapped =
        have ? mmap(nullptr, have, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
    close(fd);
    if (mapped == MAP_FAILED) {
        std::perror(argv[1]);
        return 1;
    }

    std::vector<Record> records;
    records.reserve(have / 4 + 64);
    const char* p = static_cast<const char*>(mapped);
    const char* const end = p + have;
    long maxX = 0, maxY = 0;
    while (p < end) {
        const char* semi = static_cast<const char*>(std::memchr(p, ';', std::size_t(end - p)));
        if (!semi)
            break;
        Record r{{p[0], semi - p > 1 ? p[1] : '\0'}, -1.0f, -1.0f};
        const char* q = p + 2;
        if (q < semi) {
            long x = 0, y = 0;
            const auto a = std::from_chars(q, semi, x);
            if (a.ptr < semi && *a.ptr == ',') {
                std::from_chars(a.ptr + 1, semi, y);
                r.x = float(x);
                r.y = float(y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            } else {
                r.x = float(x);
            }
        }
        records.push_back(r);
        p = semi + 1;
    }
    std::printf("%zu %ld %ld\n", records.size(), maxX, maxY);
    return 0;
}

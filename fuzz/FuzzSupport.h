#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace ductora::fuzz {

// A property failed: print what and stop, so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}

// Deterministic choices drawn from the input itself (FNV-1a, then xorshift), so that a
// saved crash reproduces exactly and the fuzzer can still steer them by changing bytes.
class Choices {
public:
    explicit Choices(std::string_view bytes)
    {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (unsigned char c : bytes)
            h = (h ^ c) * 0x100000001b3ull;
        state_ = h | 1;
    }
    std::uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // 0 to n - 1; n > 0.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

private:
    std::uint64_t state_;
};

// A folder of this process on a memory file system, for readers that take a path.
// Created on first use, removed at exit.
inline const QString& scratchFolder()
{
    // Never destroyed, so that the clean-up at exit can still read it.
    static const QString* const folder = [] {
        const QString base =
            QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        auto* path =
            new QString(QDir(base).filePath(QStringLiteral("ductora-fuzz-%1").arg(::getpid())));
        QDir().mkpath(*path);
        return path;
    }();
    static const bool cleanUp = [] {
        return std::atexit([] { QDir(*folder).removeRecursively(); }) == 0;
    }();
    (void)cleanUp;
    return *folder;
}

// The same command lists, bit for bit (a float compared by its bytes, so -0 and NaN count).
template <typename Commands> bool sameCommands(const Commands& a, const Commands& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].Mnemonic == b[i].Mnemonic) ||
            std::memcmp(&a[i].Arg1, &b[i].Arg1, sizeof a[i].Arg1) != 0 ||
            std::memcmp(&a[i].Arg2, &b[i].Arg2, sizeof a[i].Arg2) != 0)
            return false;
    }
    return true;
}

inline bool writeWhole(const QString& path, std::string_view bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

} // namespace ductora::fuzz

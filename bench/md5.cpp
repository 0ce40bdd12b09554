// The MD5 digest at 64 B, 4 KiB and 1 MiB, against libcrypto's MD5 over the same bytes.
#include "utilsQZ/Data/Hash.h"

#include <benchmark/benchmark.h>
#include <openssl/md5.h>
#include <string>

namespace {

std::string Message(long size)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The cast keeps the low eight bits: i = 0, 1, 2 give 7, 138 and 269, the last stored as 13.
    // As 131 is odd, the pattern repeats only after 256 bytes.
    for (long i = 0; i < size; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(i * 131 + 7);
    return bytes;
}

void Ours(benchmark::State& state)
{
    // Built before the loop, so filling the message is not timed.
    const std::string bytes = Message(state.range(0));
    // The length is narrowed to unsigned, which the largest size, 1 << 20, fits.
    for (auto _ : state)
        benchmark::DoNotOptimize(Hash::GenerateMD5(bytes.data(), static_cast<unsigned>(bytes.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Libcrypto(benchmark::State& state)
{
    const std::string bytes = Message(state.range(0));
    unsigned char digest[MD5_DIGEST_LENGTH];
    for (auto _ : state) {
        MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
        // Keeps the otherwise unread digest from being optimized away.
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(Ours)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(Libcrypto)->Arg(64)->Arg(4096)->Arg(1 << 20);

BENCHMARK_MAIN();

// Runs a fuzz target without libFuzzer: every seed file given (or every file in a folder given),
// then a fixed series of truncations and byte changes of each seed, so that CI exercises the
// reader's failure paths on every build. Real fuzzing uses the fuzz preset (clang, libFuzzer).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Run(const std::vector<uint8_t>& data) {
    LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
}

// Truncations at a spread of lengths and single-byte changes at a spread of offsets, from a
// fixed linear congruential sequence.
void RunVariants(const std::vector<uint8_t>& seed) {
    uint32_t x = 12345;
    auto next = [&x] { return x = x * 1103515245u + 12345u; };
    for (size_t len = 0; len < seed.size(); len += 1 + seed.size() / 64)
        Run(std::vector<uint8_t>(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(len)));
    if (seed.empty()) return;
    static const uint8_t kValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
    for (int k = 0; k < 256; ++k) {
        std::vector<uint8_t> v = seed;
        const size_t at = next() % v.size();
        v[at] = (k % 2) ? kValues[next() % sizeof kValues] : static_cast<uint8_t>(next() >> 16);
        Run(v);
    }
}

} // namespace

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::vector<std::filesystem::path> paths;
        if (std::filesystem::is_directory(arg)) {
            for (const auto& e : std::filesystem::directory_iterator(arg))
                if (e.is_regular_file()) paths.push_back(e.path());
        } else {
            paths.push_back(arg);
        }
        for (const auto& p : paths) {
            const std::vector<uint8_t> seed = ReadAll(p);
            Run(seed);
            RunVariants(seed);
            ++files;
        }
    }
    std::printf("%d seed file(s) and their variants ran\n", files);
    return files > 0 ? 0 : 1;
}

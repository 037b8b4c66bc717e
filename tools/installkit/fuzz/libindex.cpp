// The library index reader on any bytes: its pairs, the name check, and the index written from
// the pairs reading back as the same pairs.
#include <cstdint>
#include <string>

#include "tools/installkit/libindex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > installkit::kMaxIndexBytes) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto pairs = installkit::ParseIndexText(text);
    for (const auto& p : pairs) {
        const std::string file(p.file);
        const bool up = file == ".." || file.rfind("..\\", 0) == 0 || file.rfind("../", 0) == 0;
        if (installkit::IsLibraryFileName(p.file) && (file.empty() || up)) __builtin_trap();
    }
    const auto again = installkit::ParseIndexText(installkit::IndexText(pairs));
    if (again.size() != pairs.size()) __builtin_trap();
    for (size_t i = 0; i < pairs.size(); ++i)
        if (again[i].name != pairs[i].name || again[i].file != pairs[i].file) __builtin_trap();
    return 0;
}

// Fuzz target: resource scripts loaded from a file (held in memory) into the search chain. The
// file route must give a bundle exactly when the parser takes the same bytes, hold the same
// strings, and leave the chain as it was once the bundle is freed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/fuzz/memoryfile.h"
#include "platform/base/paths.h"
#include "platform/ui/rcscript.h"
#include "platform/ui/resources.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = fuzzsupport::PrivateFolder("rcscriptfile");
    static fuzzsupport::MemoryFile script(folder + "/fuzzrc.rcs");
    static const std::string library = platform::ToSuitePath(folder) + "\\fuzzrc.dll";
    if (!data) size = 0;
    script.Fill(data, size);

    platform::ui::ResourceBundle parsed;
    const bool parses = platform::ui::ParseResourceScript(
        std::string_view(reinterpret_cast<const char*>(data), size), folder, parsed, nullptr);
    HINSTANCE h = AfxLoadResourceBundle(library.c_str());
    Check((h != nullptr) == parses);
    if (!h) return 0;
    const auto bundle = platform::ui::BundleOf(h);
    Check(bundle && bundle->strings == parsed.strings && bundle->dialogs.size() == parsed.dialogs.size() &&
          bundle->menus.size() == parsed.menus.size());
    Check(AfxFreeResourceBundle(h));
    Check(!platform::ui::BundleOf(h));
    return 0;
}

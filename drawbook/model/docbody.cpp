// The document body and the guide lines after it.
#include "drawbook/model/docbody.h"

#include "drawbook/model/drawbook.h"
#include "drawbook/model/hintline.h"
#include "platform/base/archive.h"

namespace {

// The first body version followed by guide lines.
constexpr int kHintLineVersion = 102;

} // namespace

bool SerializeBodyAndHintLines(CArchive& ar, CDrawBook& book, CHintLineSet& lines) {
    book.Serialize(ar);
    if (!ar.IsLoading()) {
        lines.Serialize(ar);
        return true;
    }
    if (!book.IsBodyReadWhole()) {
        // Nothing after a body that stopped early can be trusted as guide lines.
        lines.ClearAllHintLine(1);
        lines.ClearAllHintLine(0);
        return false;
    }
    if (book.GetVersion() >= kHintLineVersion) {
        lines.Serialize(ar);
        return lines.IsReadWhole();
    }
    lines.ClearAllHintLine(1);
    lines.ClearAllHintLine(0);
    return true;
}

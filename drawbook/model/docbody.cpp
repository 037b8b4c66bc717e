// The document body and the guide lines after it.
#include "drawbook/model/docbody.h"

#include "drawbook/model/drawbook.h"
#include "drawbook/model/hintline.h"
#include "platform/base/archive.h"

namespace {

// The first body version followed by guide lines.
constexpr int kHintLineVersion = 102;

} // namespace

void SerializeBodyAndHintLines(CArchive& ar, CDrawBook& book, CHintLineSet& lines) {
    book.Serialize(ar);
    if (!ar.IsLoading()) {
        lines.Serialize(ar);
        return;
    }
    if (book.GetVersion() >= kHintLineVersion) {
        lines.Serialize(ar);
    } else {
        lines.ClearAllHintLine(1);
        lines.ClearAllHintLine(0);
    }
}

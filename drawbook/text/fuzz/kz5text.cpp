// Fuzz target: the text section of the older document format read into a drawing that holds
// one graph (older number 1), then every text exported; the section may end anywhere.
#include <cstdint>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"
#include "platform/base/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDrawBook drawing;
    CGraphSet* graphs = drawing.GetGraphSet();
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDPoint a(0, 0), b(50, 30);
    const int graph = graphs->AddRectangle(0, a, b, 0, &attr);
    drawing.AddAnEle(drawing.GetGraphSetIndex(), graph, 0);
    graphs->SetIndexRelID(1, graph);
    CMemFile file;
    file.Write(data, UINT(size));
    file.SeekToBegin();
    CTextSet* texts = drawing.GetTextSet();
    if (texts->ReadKZ5Txt(file) != 1) __builtin_trap();
    CMemFile out;
    texts->WriteToTxt(out);
    return 0;
}

// The page both view benchmarks draw: 100 x 100 rectangles and ellipses over a 600 x 300 page,
// every 500th selected.
#pragma once

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"

inline void FillBenchPage(CSingleEleDoc& doc) {
    CDRect page(0, 0, 600, 300);
    doc.SetPageRect(&page);
    CDrawBook& d = doc.m_drawBook;
    CGraphSet* graphs = d.GetGraphSet();
    tagELEATTRIBUTE attr{};
    for (int i = 0; i < 10000; ++i) {
        const double x = 3 + (i % 100) * 5.9, y = 3 + (i / 100) * 2.9;
        CDPoint a(x, y), b(x + 4, y + 2), c(x + 2, y + 1);
        const int index =
            (i % 2) ? graphs->AddRectangle(0, a, b, 0, &attr) : graphs->AddEllipse(0, c, 2, 1, 0, &attr);
        const int id = d.AddAnEle(d.GetGraphSetIndex(), index, 0);
        if (i % 500 == 0) d.AppendNewSelEleID(id);
    }
}

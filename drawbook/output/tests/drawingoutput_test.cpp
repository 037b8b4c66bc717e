// The drawing's engraving files end to end: the elements chosen (selection entries as they stand,
// a group by its head only; the text file ignoring its area) reach the manager's writers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/gravetext.h"
#include "drawbook/output/tests/textfixture.h"

using namespace outtest;

struct tagCUTTERPARA;

namespace {

// Four line elements at x 0, 10, 20 and 500, each with one engraver record whose path starts at
// its own x; the first three grouped under the first, which alone stays selected.
struct Drawing {
    CDrawBook d;
    int ids[4];
    Drawing() {
        const double xs[] = {0, 10, 20, 500};
        tagGRAVEKNIFEPARA knife{};
        d.GetGraveManager().AddKnife(knife);
        for (int k = 0; k < 4; ++k) {
            tagELEATTRIBUTE attr{1, 0, 0.0};
            CDPoint a(xs[k], 0), b(xs[k] + 1, 1);
            ids[k] = d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddLine(0, a, b, &attr), 0);
            d.GetGraveManager().AddAnGraveData(ids[k],
                                               PointRecord({{{xs[k], 0, 1}, {xs[k] + 1, 1, 1}}}, {1}, 1));
        }
        d.ClearSelElements();
        for (int k = 0; k < 3; ++k)
            d.GetSelEleArray().Add(WORD(ids[k]));
        d.CombineSelEle();
    }
    std::vector<double> TextStarts(CDRect area, int selectedOnly) {
        CMemFile file;
        tagGRAVEFILEPARA p = Settings(kTextGCodeNumbered);
        CMatric matrix;
        d.WriteGraveTXTFile(file, area, p, matrix, -1, selectedOnly);
        std::vector<double> xs;
        for (const std::string& l : Lines(Bytes(file)))
            if (l.find(" G0 X") != std::string::npos)
                xs.push_back(std::atof(l.c_str() + l.find(" G0 X") + 5));
        return xs;
    }
};

TEST(DrawingOutput, TextFileOfTheSelectionTakesTheGroupHeadOnly) {
    Drawing g;
    ASSERT_EQ(g.d.GetSelEleNumbers(), 1);
    EXPECT_EQ(g.d.GetEleGroupID(g.ids[1]), g.ids[0]);
    const CDRect nowhere(1000, 1000, 1001, 1001);
    EXPECT_EQ(g.TextStarts(nowhere, 1), (std::vector<double>{0}));
    // The area plays no part: every element is written, in the drawing's element order.
    const std::vector<double> all = g.TextStarts(nowhere, 0);
    EXPECT_EQ(std::vector<double>(all.begin(), all.end()).size(), 4u);
    for (double x : {0.0, 10.0, 20.0, 500.0})
        EXPECT_NE(std::find(all.begin(), all.end(), x), all.end()) << x;
}

TEST(DrawingOutput, DeviceFileOfTheSelectionOrOfTheArea) {
    Drawing g;
    unsigned char device[274] = {};
    const int res = 254;
    std::memcpy(device + 100, &res, 4);
    std::memcpy(device + 154, &res, 4);
    auto firstXs = [&](CDRect area, int selectedOnly) {
        CMemFile file;
        CMatric matrix;
        g.d.WriteGraveFile(file, &matrix, area, *reinterpret_cast<tagCUTTERPARA*>(device), 0, 0, 0,
                           selectedOnly, 0);
        const std::string bytes = Bytes(file);
        std::vector<int32_t> xs;
        if (bytes.size() < 4) return xs;
        size_t at = 4 + 116; // one knife
        auto next = [&] {
            int32_t v = -1;
            if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
            at += 4;
            return v;
        };
        for (int32_t blocks = next(); blocks != -1; blocks = next())
            for (int32_t b = 0; b < blocks; ++b) {
                const int32_t n = next();
                for (int32_t k = 0; k < n; ++k) {
                    const int32_t x = next();
                    next();
                    next();
                    if (k == 0) xs.push_back(x);
                }
            }
        return xs;
    };
    const CDRect page(-10, -10, 600, 10);
    EXPECT_EQ(firstXs(page, 1), (std::vector<int32_t>{0}));
    std::vector<int32_t> inArea = firstXs(CDRect(-10, -10, 100, 10), 0);
    std::sort(inArea.begin(), inArea.end());
    EXPECT_EQ(inArea, (std::vector<int32_t>{0, 100, 200})); // the element at 500 lies outside
    EXPECT_TRUE(firstXs(CDRect(1000, 1000, 1001, 1001), 0).empty());
}

} // namespace

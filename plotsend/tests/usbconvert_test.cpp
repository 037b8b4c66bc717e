// The USB cutter's text conversion and the stop cut.
#include "plotsend/usbconvert.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// One converter serves all the pieces, because the pen state and the half-read pair must carry
// over from call to call. The loop ends because Convert removes at least one byte from a non-empty
// input.
std::string ConvertAll(std::string input, std::vector<std::string>* pieces = nullptr) {
    CUsbTextConverter c;
    std::string all;
    while (!input.empty()) {
        std::string out;
        c.Convert(input, out);
        if (pieces) pieces->push_back(out);
        all += out;
    }
    return all;
}

TEST(UsbConvert, EveryPairOfAPenDownCommandIsALine) {
    // In the first case the comma after 10 stays, the one after 20 becomes the line break with a
    // new PD, and the one after 30 stays again. The last case has no ';', so no line end is added.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"PD10,20,30,40;", "PD10,20;\r\nPD30,40;\r\n"},
        {"PD10,20;", "PD10,20;\r\n"},
        {"PU10,20,30,40;", "PU10,20,30,40;\r\n"}, // pen up: pairs stay together
        {"IN;PD1,2,3,4,5,6;PU0,0;", "IN;\r\nPD1,2;\r\nPD3,4;\r\nPD5,6;\r\nPU0,0;\r\n"},
        {"PD1,2", "PD1,2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertAll(c.in), c.out) << c.in;
}

TEST(UsbConvert, PiecesEndAtABoundaryPastTheChunkAndNeverPastTheCap) {
    std::string job = "IN;";
    for (int i = 0; i < 3000; ++i)
        job += "PD" + std::to_string(i) + ",1," + std::to_string(i) + ",2;";
    std::vector<std::string> pieces;
    const std::string all = ConvertAll(job, &pieces);
    // The whole equals a line-by-line conversion made another way.
    std::string expected = "IN;\r\n";
    for (int i = 0; i < 3000; ++i)
        expected += "PD" + std::to_string(i) + ",1;\r\nPD" + std::to_string(i) + ",2;\r\n";
    EXPECT_EQ(all, expected);
    ASSERT_GT(pieces.size(), 2u);
    // The last piece is left out, since it ends with the input and may be short.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_GE(pieces[i].size(), CUsbTextConverter::kChunk);
        // The longest step between boundaries here is "PD2999,1;" CR LF "PD", 13 bytes, so a piece
        // stays within the 16 allowed.
        EXPECT_LE(pieces[i].size(), CUsbTextConverter::kChunk + 16);
        const bool atCommand = pieces[i].ends_with(";\r\n") || pieces[i].ends_with(";\r\nPD");
        EXPECT_TRUE(atCommand) << i;
    }
    // A text without any boundary is still cut inside the pipe's buffer.
    std::string wild(20000, 'x');
    // With no boundary the cuts fall at kOutCap: 20000 bytes give pieces of 8176, 8176 and 3648.
    pieces.clear();
    EXPECT_EQ(ConvertAll(wild, &pieces), wild);
    for (const auto& p : pieces)
        EXPECT_LE(p.size(), CUsbTextConverter::kOutCap);
}

TEST(UsbConvert, StopCutKeepsTheFirstLineAndLiftsThePen) {
    std::string out = "PD10,20;\r\nPD30,40;\r\n";
    EXPECT_TRUE(CUsbTextConverter::StopCut(out));
    EXPECT_EQ(out, "PD10,20;\r\nSP0;");
    std::string partial = "PD10,2";
    // Without a line feed nothing is removed, and SP0; directly follows the unfinished pair.
    EXPECT_FALSE(CUsbTextConverter::StopCut(partial));
    EXPECT_EQ(partial, "PD10,2SP0;");
}

} // namespace

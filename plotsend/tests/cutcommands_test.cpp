// The command writer against hand-worked texts.
#include "plotsend/cutcommands.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "plotsend/tests/tilejobbuilder.h"

namespace {

using Texts = std::vector<std::string>;

struct RecordingSink : CCutterTextSink {
    Texts texts;
    int failFrom = -1; // index of the first write that fails; -1 none
    bool stop = false;
    int waits = 0, dispatches = 0, delay = -1;
    int WriteText(const char* text) override {
        if (failFrom >= 0 && int(texts.size()) >= failFrom) {
            failed.push_back(text);
            return 0;
        }
        texts.push_back(text);
        return 1;
    }
    void SetWriteDelay(int ms) override { delay = ms; }
    void WaitBetweenBands() override {
        ++waits;
        texts.push_back("<wait>");
    }
    void DispatchOneMessage() override { ++dispatches; }
    bool StopRequested() const override { return stop; }
    Texts failed;
};

Texts Send(const TileJobBuilder& b, int portKind = kPortCom, RecordingSink* sinkOut = nullptr) {
    RecordingSink local;
    RecordingSink& sink = sinkOut ? *sinkOut : local;
    const CTileJob tile = b.Load();
    CCutCommandWriter writer(sink);
    writer.m_nPortKind = portKind;
    writer.WriteJob(tile);
    return sink.texts;
}

// The pen-up moves of the texts, in order.
Texts PenUps(const Texts& texts) {
    Texts ups;
    for (const auto& t : texts)
        if (t.rfind("PU", 0) == 0) ups.push_back(t);
    return ups;
}

TEST(CutCommands, PathWithoutKnifeOffsetIsSixTexts) {
    TileJobBuilder b;
    b.job.nMaxX = 100;
    b.job.nMaxY = 50;
    b.Path({{0, 0}, {100, 0}, {100, 50}});
    const Texts expected = {"IN;", "PU0,0;",    "PD0,0;", "PD100,0", ",100,50",
                            ";",   "PU100,50;", "PU0,0;", "EW;"};
    EXPECT_EQ(Send(b), expected);
}

TEST(CutCommands, SpeedAndPressureFollowTheInitialiseWordWhenAsked) {
    TileJobBuilder b;
    SetCutterText(b.device, ctSet1Cmd, "VS");
    SetCutterText(b.device, ctSet2Cmd, "FP");
    b.device.nSet1Value = 30;
    b.device.nSet2Value = 120;
    b.device.nSenderSetting = 7;
    b.device.nSettingsFlag = 1;
    RecordingSink sink;
    Send(b, kPortCom, &sink);
    ASSERT_GE(sink.texts.size(), 3u);
    EXPECT_EQ(Texts(sink.texts.begin(), sink.texts.begin() + 3), (Texts{"IN;", "VS30;", "FP120;"}));
    EXPECT_EQ(sink.delay, 7);
    b.device.nSettingsFlag = 0;
    EXPECT_EQ(Send(b)[1], "PU0,0;");
}

TEST(CutCommands, OrientationCodesMoveThePointWithinTheMaterial) {
    // Material 100 x 200 mm at 10 steps per mm: W = 1000, H = 2000.
    const struct {
        int code;
        const char* first;
    } cases[] = {
        {1, "PU10,20;"},    {2, "PU990,20;"},  {3, "PU20,10;"},    {4, "PU20,990;"}, {5, "PU10,1980;"},
        {6, "PU990,1980;"}, {7, "PU1980,10;"}, {8, "PU1980,990;"}, {9, "PU10,20;"},  {10, "PU10,20;"},
    };
    for (const auto& c : cases) {
        TileJobBuilder b;
        b.device.nOrientation = c.code;
        b.Path({{10, 20}, {10, 20}});
        EXPECT_EQ(Send(b)[1], c.first) << "code " << c.code;
    }
    // The material in steps truncates: 100 mm at 1000 steps per inch is 3937 steps.
    TileJobBuilder b;
    b.device.nOrientation = 2;
    b.device.nResolutionX = 1000;
    b.Path({{10, 20}, {10, 20}});
    EXPECT_EQ(Send(b)[1], "PU3927,20;");
}

// The text written just before the point of the second segment of (0,0) (100,0) second, with
// knife offset k; the alignment stroke and the first segment come first.
std::string CornerText(tagSTEPPOINT second, int k) {
    TileJobBuilder b;
    b.device.nKnifeOffset = k;
    b.Path({{0, 0}, {100, 0}, second});
    const Texts texts = Send(b);
    // IN; then the alignment stroke (PU PD PD , x ; PU), then PU PD PD , x, then the corner.
    return texts.size() > 13 ? texts[13] : "";
}

TEST(CutCommands, KnifeOffsetAlignsTheBladeAndShiftsByFourOffsets) {
    TileJobBuilder b;
    b.device.nKnifeOffset = 10;
    b.Path({{0, 0}, {100, 0}, {100, 100}});
    const Texts expected = {"IN;",
                            // alignment: (0,0) to (20,0), moved by 4k
                            "PU40,40;", "PD40,40;", "PD50,40", ",", "70,40", ";", "PU70,40;",
                            // the path: one corner point at the right angle
                            "PU40,40;", "PD40,40;", "PD50,40", ",", "150,40", ",140,50,", "140,150", ";",
                            "PU140,150;", "PU0,0;", "EW;"};
    EXPECT_EQ(Send(b), expected);
}

TEST(CutCommands, CornerPointsFollowTheTurnOfTheKnife) {
    const struct {
        tagSTEPPOINT second;
        int k;
        const char* text;
    } cases[] = {
        {{100, 100}, 10, ",140,50,"},                // 90 degrees: one point
        {{-766, 500}, 10, ",149,42,135,48,132,45,"}, // 150 degrees: three points
        {{200, 0}, 10, ","},                         // straight on: none
        {{0, 0}, 10, ","},                           // exact reversal: none
        {{60, 80}, 10, ",136,48,"},                  // m2 = trunc(k^2 / 4) exactly: one point
        {{110, 2}, 7, ","},                          // m2 = trunc(3k^2 / 4) exactly: none
    };
    for (const auto& c : cases)
        EXPECT_EQ(CornerText(c.second, c.k), c.text) << c.second.x << "," << c.second.y;
}

TEST(CutCommands, CompensationSwitchOffIgnoresTheKnifeOffset) {
    TileJobBuilder b;
    b.device.nKnifeOffset = 10;
    b.Path({{0, 0}, {100, 0}, {100, 50}});
    RecordingSink sink;
    CCutCommandWriter writer(sink);
    writer.m_bCompensate = 0;
    writer.WriteJob(b.Load());
    EXPECT_EQ(sink.texts[1], "PU0,0;");
    EXPECT_EQ(sink.texts[3], "PD100,0");
}

TEST(CutCommands, CopiesFillTheGridRowByRowAndFeedPastTheLastRow) {
    TileJobBuilder b;
    b.job.nMaxX = 100;
    b.job.nMaxY = 50;
    b.job.nCopies = 3;
    b.job.nCopyCols = 2;
    b.job.nCopyRows = 2;
    b.job.dCopyGapX = b.job.dCopyGapY = 2.54; // 25 steps
    b.device.nKnifePos = 0;
    SetCutterText(b.device, ctSectionCmd, "FD");
    b.Path({{0, 0}, {10, 0}});
    const Texts ups = PenUps(Send(b));
    const Texts expected = {"PU0,0;", "PU10,0;", "PU125,0;", "PU135,0;", "PU0,75;", "PU10,75;", "PU0,125;"};
    EXPECT_EQ(ups, expected);
    EXPECT_EQ(Send(b).back(), "FD125;EW;");
}

TEST(CutCommands, GridWithoutColumnsPlacesNoCopyAndEnds) {
    TileJobBuilder b;
    b.job.nMaxY = 50;
    b.job.nCopies = 3;
    b.job.nCopyCols = 0;
    b.job.nCopyRows = 2000000000;
    b.Path({{0, 0}, {10, 0}});
    EXPECT_EQ(PenUps(Send(b)), (Texts{"PU0,0;", "PU10,0;", "PU0,0;"}));
}

TEST(CutCommands, BandsPauseOnPortsAndTheLastEndsPastTheJob) {
    TileJobBuilder b;
    b.job.nMaxX = 100;
    b.job.nMaxY = 300;
    b.device.nSectionLength = 10; // 100 steps
    b.device.nKnifePos = 0;
    SetCutterText(b.device, ctSectionCmd, "FD");
    b.Path({{50, 0}, {50, 300}});
    const Texts expected = {
        "IN;", "PU51,1;", "PD51,1;", "PD51,101", ";", "PU51,101;", "PU0,101;", "FD101;EW;", "<wait>",
        "IN;", "PU51,0;", "PD51,0;", "PD51,100", ";", "PU51,100;", "PU0,100;", "FD100;EW;", "<wait>",
        "IN;", "PU51,0;", "PD51,0;", "PD51,100", ";", "PU51,100;", "PU0,101;", "FD101;EW;"};
    EXPECT_EQ(Send(b, kPortCom), expected);
    // The operator is asked only on serial and parallel ports.
    RecordingSink sink;
    Send(b, kPortLpt, &sink);
    EXPECT_EQ(sink.waits, 2);
    Send(b, kPortFile, &sink);
    Send(b, kPortUsb, &sink);
    EXPECT_EQ(sink.waits, 2);
}

TEST(CutCommands, BandOfNoStepCutsWithoutBands) {
    TileJobBuilder b;
    b.job.nMaxY = 300;
    b.device.nSectionLength = 1;
    b.device.nResolutionY = 10; // 1 mm is 0 steps
    b.Path({{50, 0}, {50, 300}});
    EXPECT_EQ(PenUps(Send(b)), (Texts{"PU50,0;", "PU50,300;", "PU0,0;"}));
}

TEST(CutCommands, OnePointPathIsSkippedAndTheNextWritten) {
    TileJobBuilder b;
    b.Path({{5, 5}}).Path({{0, 0}, {10, 0}});
    const Texts expected = {"IN;", "PU0,0;", "PD0,0;", "PD10,0", ";", "PU10,0;", "PU0,0;", "EW;"};
    EXPECT_EQ(Send(b), expected);
}

TEST(CutCommands, MultiPenSelectsEachPathsPen) {
    TileJobBuilder b;
    b.job.bMultiPen = 1;
    b.Path({{0, 0}, {1, 0}}, 3).Path({{0, 0}, {1, 0}}, 5);
    const Texts texts = Send(b);
    EXPECT_EQ(texts[1], "SP3;");
    EXPECT_EQ(texts[7], "SP5;");
}

// The cut pieces of the texts as (start x, end x) of pen-down runs along y = 0.
std::vector<std::pair<long, long>> Pieces(const Texts& texts) {
    std::vector<std::pair<long, long>> pieces;
    const std::regex down("PD(-?\\d+),0;"), up("PU(-?\\d+),0;");
    long start = 0;
    bool open = false;
    std::smatch m;
    for (const auto& t : texts) {
        if (std::regex_match(t, m, down)) {
            start = std::stol(m[1]);
            open = true;
        } else if (open && std::regex_match(t, m, up)) {
            pieces.emplace_back(start, std::stol(m[1]));
            open = false;
        }
    }
    return pieces;
}

TEST(CutCommands, DashedStyleCutsDashesSeparatedByGaps) {
    TileJobBuilder b;
    b.Path({{0, 0}, {30, 0}, {125, 0}}); // a point inside the first dash
    RecordingSink sink;
    CCutCommandWriter writer(sink);
    writer.m_nDashStyle = kDashDashed;
    writer.m_dDashLength = 5;
    writer.m_dGapLength = 1;
    writer.WriteJob(b.Load());
    const std::vector<std::pair<long, long>> expected = {{0, 50}, {60, 110}, {120, 125}};
    EXPECT_EQ(Pieces(sink.texts), expected);
    // Below two steps a dash and a gap count two steps, so the walk goes on to the end.
    TileJobBuilder tiny;
    tiny.Path({{0, 0}, {10, 0}});
    RecordingSink small;
    CCutCommandWriter w2(small);
    w2.m_nDashStyle = kDashDashed;
    w2.m_dDashLength = 0.1;
    w2.m_dGapLength = 0;
    w2.WriteJob(tiny.Load());
    const std::vector<std::pair<long, long>> twos = {{0, 2}, {4, 6}, {8, 10}};
    EXPECT_EQ(Pieces(small.texts), twos);
}

TEST(CutCommands, FailedWriteEndsTheTextAfterLiftingThePen) {
    TileJobBuilder b;
    b.Path({{0, 0}, {100, 0}, {100, 50}}).Path({{0, 0}, {7, 0}});
    // Fail "PD100,0" only: the pen-up that closes the path still goes out.
    struct OneFailure : RecordingSink {
        int WriteText(const char* text) override {
            if (std::string(text) == "PD100,0") return 0;
            texts.push_back(text);
            return 1;
        }
    } sink;
    CCutCommandWriter writer(sink);
    EXPECT_EQ(writer.WriteJob(b.Load()), 0);
    EXPECT_EQ(sink.texts, (Texts{"IN;", "PU0,0;", "PD0,0;", "PU100,50;"}));
    // Every write failing from the first: nothing more is tried after it.
    RecordingSink dead;
    dead.failFrom = 0;
    CCutCommandWriter w2(dead);
    EXPECT_EQ(w2.WriteJob(b.Load()), 0);
    EXPECT_EQ(dead.failed, Texts{"IN;"});
}

TEST(CutCommands, StopRequestFailsThePath) {
    TileJobBuilder b;
    b.Path({{0, 0}, {10, 0}}).Path({{0, 0}, {20, 0}});
    RecordingSink sink;
    sink.stop = true;
    CCutCommandWriter writer(sink);
    EXPECT_EQ(writer.WriteJob(b.Load()), 0);
    EXPECT_EQ(PenUps(sink.texts), (Texts{"PU0,0;", "PU10,0;"}));
}

TEST(CutCommands, OneMessageIsDispatchedPerPathOnPortsAndPlotFiles) {
    TileJobBuilder b;
    b.Path({{0, 0}, {10, 0}}).Path({{0, 0}, {20, 0}});
    const struct {
        int kind, dispatches;
    } cases[] = {{kPortCom, 2}, {kPortLpt, 2}, {kPortFile, 2}, {kPortUser, 0}, {kPortUsb, 0}};
    for (const auto& c : cases) {
        RecordingSink sink;
        Send(b, c.kind, &sink);
        EXPECT_EQ(sink.dispatches, c.dispatches) << "kind " << c.kind;
    }
}

} // namespace

// Bands with copies: every step of every copy in the band's column is cut once the pieces of
// all bands are put back at their band's place, whatever the gap between the rows (overlapping
// rows included, and rows running upwards, which only the first bands reach), and the copies
// beside the first column lie outside every band.
TEST(CutCommands, BandsCutEveryRowOfCopiesWhateverTheGap) {
    for (const double gapMm : {2.5, 0.0, -5.0, -40.0}) {
        SCOPED_TRACE(gapMm);
        const long gap = long(gapMm * 10), B = 100;
        TileJobBuilder b;
        b.job.nMaxX = 100;
        b.job.nMaxY = 300;
        b.job.nCopies = 5;
        b.job.nCopyCols = 2;
        b.job.nCopyRows = 3;
        b.job.dCopyGapX = 1.0;
        b.job.dCopyGapY = gapMm;
        b.device.nSectionLength = 10;
        b.Path({{50, 200}, {50, 300}}); // the lower third of the tile's box
        const Texts texts = Send(b);

        // The bands end one step past the length of all rows.
        const long L = 300 * 3 + gap * 2;
        std::vector<bool> cut(1200, false), expected(1200, false);
        for (long row = 0; row < 3; ++row)
            for (long y = 200; y <= 300; ++y) {
                const long at = y + (300 + gap) * row;
                if (at >= 0 && at <= L + 1) expected[size_t(at)] = true;
            }
        const std::regex pen("P([UD])(-?\\d+),(-?\\d+)");
        long bandTop = -1, band = 0, lastY = 0;
        std::smatch m;
        for (const auto& t : texts) {
            if (t == "<wait>") bandTop = ++band * B;
            if (!std::regex_search(t, m, pen)) continue;
            const long x = std::stol(m[2]) - 1, y = std::stol(m[3]) + bandTop;
            if (m[1] == "D") {
                ASSERT_EQ(x, 50) << t;
                for (long k = std::min(y, lastY); k <= std::max(y, lastY); ++k)
                    if (k >= 0 && k < 1200) cut[size_t(k)] = true;
            }
            lastY = y;
        }
        EXPECT_EQ(cut, expected);
    }
}

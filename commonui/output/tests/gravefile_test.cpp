// The engraving file output dialog and its neighbours: one file per tool and all tools in one
// file, read back by hp2xx (HPGL), ezdxf with its auditor (DXF) and a small G-code reader; files
// that cannot be created; catalogues without an own configuration; ExecOutProg with blanks and
// quotes in both paths and its confirmation; and the option files of the drawing output, drawing
// path, error check and G-code attribute dialogs, byte for byte.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/output/dlgdrawout.h"
#include "commonui/output/dlggravefile.h"
#include "commonui/output/graveoutresource.h"
#include "commonui/output/tests/graveoutfolder.h"
#include "commonui/view/basedoc.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/tests/hp2xxsvg.h"

namespace {

using namespace graveouttest;

// The probe for ezdxf and the later reading script both run through this one interpreter, so a
// probe that succeeds speaks for the run that follows.
const char* kPython = "/usr/bin/python3";

// Returns what the command prints on standard output. The exit status is dropped, and a failed
// popen gives the same empty string as a silent command, so callers that test for a tool use
// commands that print something on success.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        // pclose waits for the command to end, so a file the command writes is finished by the
        // time Shell returns.
        pclose(p);
    }
    return out;
}

// A 1220-byte configuration record: name, own flag, file kind, decimals, origin, run program.
std::string ConfigRecord(const std::string& name, int own, int kind, int origin = 0, int run = 0,
                         const std::string& program = "") {
    // The record starts as zeros, and each text is laid over as many bytes as it has, so the
    // length stays 1220. The name has the 48 bytes from 36 up to the own flag at 84.
    std::string r(1220, '\0');
    r.replace(0, 5, "Maker");
    r.replace(36, name.size(), name);
    PutI32(r, 84, own);
    PutI32(r, 88, kind);
    PutI32(r, 92, origin);
    PutI32(r, 100, 3);
    PutI32(r, 104, 1);
    PutF64(r, 156, 0.05);
    // The run flag and the program path go together: the path at 188 is written even when the flag
    // is 0, and an empty path changes no byte.
    PutI32(r, 184, run);
    r.replace(188, program.size(), program);
    return r;
}

// Puts the 8-byte header (count, active id) before the records. Three records give 8 + 3 * 1220 =
// 3668 bytes.
std::string Catalogue(const std::vector<std::string>& records, int active) {
    std::string f(8, '\0');
    PutI32(f, 0, int(records.size()));
    PutI32(f, 4, active);
    for (size_t i = 0; i < records.size(); ++i) {
        // ConfigRecord leaves the index at 0. The copy gets its place in the file as its index, so
        // callers can list records in any order without numbering them.
        std::string r = records[i];
        PutI32(r, 32, int(i));
        f += r;
    }
    return f;
}

// The tools' paths: tool 1 an open path of three points, tool 2 a closed square.
const std::vector<C3DDPoint> kTool1 = {{10, 10, 1}, {30, 12, 1}, {45, 30, 1}};
// The last point repeats the first, so four points make three segments. The checks below rely on
// (50, 5) standing in the list twice.
const std::vector<C3DDPoint> kTool2 = {{50, 5, 0.5}, {80, 5, 0.5}, {80, 40, 0.5}, {50, 5, 0.5}};

// Builds a record with a single run of points. The caller passes the new object straight to the
// grave manager and keeps no pointer to it.
tagGRAVEDATA* Record(const std::vector<C3DDPoint>& path, int knife, double depth) {
    auto* d = new tagGRAVEDATA;
    d->nOutputKind = 1;
    d->style.SetOutputKind(1);
    d->dDepth = depth;
    d->nKnifeIndex = knife;
    for (const C3DDPoint& p : path)
        d->arrPoint.Add(p);
    // The points lie in one flat array, and this count says how many belong to the run: 3 for
    // kTool1, 4 for kTool2. It has to agree with the points added above.
    d->arrPointCount.Add(DWORD(path.size()));
    d->arrPassKey.Add(1);
    return d;
}

// Sets up a book with one rectangle element that carries two engraving records, one for each tool.
// The dialogs get plain pointers to these members, so a dialog must not outlive the fixture; the
// tests keep theirs as locals.
class GraveFile : public GraveOutFolder {
protected:
    // The base set-up runs first, since the tests build on its folder and hook. After that each
    // step needs the result of the one before: the rectangle gives the graph index, the element
    // takes that index, and the records are filed under the element.
    void SetUp() override {
        GraveOutFolder::SetUp();
        // The page encloses the points of both tools, which reach x = 80 and y = 40.
        CDRect page(0, 0, 100, 50);
        doc.SetPageRect(&page);
        tagELEATTRIBUTE attr{};
        CDPoint a(10, 5), b(80, 40);
        const int graph = book.GetGraphSet()->AddRectangle(0, a, b, 0, &attr);
        const int ele = book.AddAnEle(book.GetGraphSetIndex(), graph, 0);
        book.GetGraveManager().AddAnGraveData(ele, Record(kTool1, 1, 1));
        book.GetGraveManager().AddAnGraveData(ele, Record(kTool2, 2, 0.5));
        for (int i = 0; i < 2; ++i) {
            tools[i] = tagGRAVEKNIFEPARA{};
            // Knife ids count from 1 and equal the knife numbers given to Record above, while the
            // places in the array count from 0.
            tools[i].nKnifeID = i + 1;
            tools[i].SetName(i ? "T2" : "T1");
        }
    }
    // Fills in what the dialog needs and has to run before DoModal. The knife count must match the
    // length of the tools array.
    void Prepare(CDlgGraveFilePara& dlg) {
        dlg.m_pDrawBook = &book;
        dlg.m_pDoc = &doc;
        dlg.m_nKnifeCount = 2;
        dlg.m_pKnifes = tools;
        doc.GetPageRect(&dlg.m_rcOutput);
    }
    // Builds the path and nothing more; a test that expects a file there creates the "out" folder
    // itself.
    std::string Out(const std::string& name) const { return folder + "/out/" + name; }

    CBaseDoc doc;
    CDrawBook book;
    tagGRAVEKNIFEPARA tools[2];
};

using hp2xxsvg::Segment;

// The pen-down segments that hp2xx draws, in plotter units (40 per mm), from its SVG output.
std::vector<Segment> Hp2xxSegments(const std::string& hpglPath, double minX) {
    // The single quotes in the command below keep blanks in the path together, as in "tool 1.plt".
    // A path with an apostrophe would end the quoting early.
    const std::string svg = hpglPath + ".svg";
    Shell("hp2xx -q -t -m svg -f '" + svg + "' '" + hpglPath + "' >/dev/null 2>&1");
    // An SVG that cannot be read gives an empty list, which the caller's size check reports as a
    // failure.
    return hp2xxsvg::PenDownSegments(outputtest::ReadAll(svg), minX).value_or(std::vector<Segment>());
}

// The segments of a path in plotter units.
std::vector<Segment> PathSegments(const std::vector<C3DDPoint>& path) {
    // n points give n - 1 segments, and an empty path or a single point gives none. With 40 units
    // per mm, (10, 10) to (30, 12) becomes (400, 400) to (1200, 480).
    std::vector<Segment> out;
    for (size_t k = 1; k < path.size(); ++k)
        out.push_back({path[k - 1].x * 40, path[k - 1].y * 40, path[k].x * 40, path[k].y * 40});
    return out;
}

// The hook's steps are lined up before DoModal and play in order while the dialog runs. Two files
// go through one dialog: the first OK must leave it open with the second tool selected, the second
// must end it.
TEST_F(GraveFile, OneFilePerToolTheFirstOkMarksToolOneAndSelectsToolTwoTheSecondCloses) {
    if (Shell("command -v hp2xx").empty()) GTEST_SKIP() << "hp2xx is not installed";
    Write("English/grvfile.cfg", Catalogue({ConfigRecord("HPGL", 1, 1)}, 0));
    std::filesystem::create_directory(folder + "/out");
    CDlgGraveFilePara dlg;
    Prepare(dlg);
    // The starting values differ from the expected ones, so a callback that never ran shows up as
    // a failure.
    DWORD_PTR data0 = 9, data1 = 9;
    int selAfterFirst = -1;
    hook->SetCheck(IDC_GF_PERTOOL, 1);
    hook->SetText(IDC_GF_FILE, Out("tool 1.plt").c_str());
    hook->Press(IDOK);
    // The list is sampled between the two OKs, because the second one closes the dialog.
    hook->Call([&](HWND) {
        data0 = dlg.m_cmbKnife.GetItemData(0);
        data1 = dlg.m_cmbKnife.GetItemData(1);
        selAfterFirst = dlg.m_cmbKnife.GetCurSel();
    });
    hook->SetText(IDC_GF_FILE, Out("tool 2.plt").c_str());
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(data0, 1u); // written: drawn red
    EXPECT_EQ(data1, 0u);
    EXPECT_EQ(selAfterFirst, 1);
    const struct {
        const char* file;
        const std::vector<C3DDPoint>& path;
    } cases[] = {{"tool 1.plt", kTool1}, {"tool 2.plt", kTool2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        const std::vector<Segment> want = PathSegments(k.path);
        // The smallest x of the expected segments is handed to the SVG reader: 400 for tool 1,
        // 2000 for tool 2.
        double minX = 1e300;
        for (const Segment& s : want)
            minX = std::min({minX, s.x0, s.x1});
        const std::vector<Segment> drawn = Hp2xxSegments(Out(k.file), minX);
        // This has to stop the test on a mismatch, since the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(drawn.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            // One plotter unit of tolerance is 0.025 mm.
            EXPECT_NEAR(drawn[i].x0, want[i].x0, 1.0) << i;
            EXPECT_NEAR(drawn[i].y0, want[i].y0, 1.0) << i;
            EXPECT_NEAR(drawn[i].x1, want[i].x1, 1.0) << i;
            EXPECT_NEAR(drawn[i].y1, want[i].y1, 1.0) << i;
        }
    }
}

// The per-tool box is left alone here, so one OK writes both tools. The double quotes in the file
// name also test the path handling; inside the shell's single quotes they are ordinary characters.
TEST_F(GraveFile, AllToolsInOneDxfFileLoadInEzdxfWithoutAuditErrors) {
    if (Shell(std::string(kPython) + " -c 'import ezdxf' 2>/dev/null && echo yes").empty())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    Write("English/grvfile.cfg", Catalogue({ConfigRecord("DXF", 1, 4)}, 0));
    std::filesystem::create_directory(folder + "/out");
    CDlgGraveFilePara dlg;
    Prepare(dlg);
    hook->SetText(IDC_GF_FILE, Out("all \"tools\".dxf").c_str());
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const std::string script = folder + "/read.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(script) << "import sys, ezdxf\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "print('errors', len(doc.audit().errors))\n"
                             "for e in doc.modelspace():\n"
                             "    print('polyline')\n"
                             "    for v in e.vertices:\n"
                             "        x, y, z = v.dxf.location\n"
                             "        print('%.6f %.6f %.6f' % (x, y, z))\n";
    std::istringstream out(
        Shell(std::string(kPython) + " '" + script + "' '" + Out("all \"tools\".dxf") + "' 2>&1"));
    // The -1 tells a script that died before its audit line from a file with 0 errors. Standard
    // error is merged into the output, so a Python message may pass through the loop below, but it
    // cannot make the count 0.
    int errors = -1, polylines = 0;
    std::vector<C3DDPoint> vertices;
    std::string line, word;
    while (std::getline(out, line)) {
        std::istringstream l(line);
        if (line.rfind("errors", 0) == 0)
            l >> word >> errors;
        else if (line == "polyline")
            ++polylines;
        else {
            C3DDPoint v;
            l >> v.x >> v.y >> v.z;
            vertices.push_back(v);
        }
    }
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(polylines, 2);
    // Every vertex lies on a tool point (at the lift or a cutting depth); every point is visited.
    std::vector<C3DDPoint> points = kTool1;
    points.insert(points.end(), kTool2.begin(), kTool2.end());
    // Checked in both directions: a vertex away from the points fails at once, and a point without
    // a vertex keeps its 0 and fails at the end.
    std::vector<int> seen(points.size(), 0);
    for (const C3DDPoint& v : vertices) {
        bool found = false;
        // The search goes on after a match, since one vertex can stand for two entries: (50, 5) is
        // both entry 3 and entry 6. Stopping at the first would leave entry 6 unseen.
        for (size_t k = 0; k < points.size(); ++k)
            if (std::fabs(points[k].x - v.x) < 1e-6 && std::fabs(points[k].y - v.y) < 1e-6) {
                found = true;
                seen[k] = 1;
            }
        EXPECT_TRUE(found) << v.x << " " << v.y;
    }
    for (int s : seen)
        EXPECT_EQ(s, 1);
}

// The state after one block: the position reached, and whether it was reached by a feed move (G1)
// or a rapid one (G0).
struct Move {
    bool feed;
    double x, y, z;
};

// A reader of the G-code text layout: blocks of words (letter, number); G0 and G1 are modal, and
// so are X, Y and Z; a block with an axis word is a move.
std::vector<Move> ReadGCode(const std::string& text) {
    std::vector<Move> out;
    // This one state lives through all lines, which makes the words modal: a block that names just
    // X keeps the earlier Y, Z and mode. An axis not named so far reads as 0.
    Move at{false, 0, 0, 0};
    std::istringstream lines(text);
    std::string l;
    while (std::getline(lines, l)) {
        bool axis = false;
        for (size_t i = 0; i < l.size();) {
            const char c = char(std::toupper((unsigned char)l[i]));
            // Everything from here to the end of the line is dropped, including words after a
            // closing parenthesis.
            if (c == '(' || c == ';' || c == '%') break;
            if (!std::isalpha((unsigned char)c)) {
                ++i;
                continue;
            }
            char* end = nullptr;
            // strtod leaves its end pointer behind the number. In "G1X12.5" the G at 0 reads 1 and
            // the next word starts at 2; the X there reads 12.5 and ends at 7. A letter without a
            // number reads as 0, and the scan goes on right behind it.
            const double v = std::strtod(l.c_str() + i + 1, &end);
            const size_t next = end ? size_t(end - l.c_str()) : i + 1;
            // Other G words leave the mode as it is.
            if (c == 'G' && (v == 0 || v == 1)) at.feed = v == 1;
            if (c == 'X') at.x = v, axis = true;
            if (c == 'Y') at.y = v, axis = true;
            if (c == 'Z') at.z = v, axis = true;
            i = std::max(next, i + 1);
        }
        // A block without an axis word adds no move, but a G1 standing alone still sets the mode
        // for the lines after it.
        if (axis) out.push_back(at);
    }
    return out;
}

TEST_F(GraveFile, GCodeWithAUserOriginIsWrittenFromTheOriginWhileTheConfigurationKeepsItsOwn) {
    // Origin mode 3 (far corner) in the configuration; the user origin at (10, 5) takes its place.
    Write("English/grvfile.cfg", Catalogue({ConfigRecord("G", 1, 2, 3)}, 0));
    std::filesystem::create_directory(folder + "/out");
    doc.m_UserOrg = CDPoint(10, 5);
    doc.m_nAxisType = 1;
    CDlgGraveFilePara dlg;
    Prepare(dlg);
    hook->SetText(IDC_GF_FILE, Out("job.nc").c_str());
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The parameters are read back after the run to show that the user origin served for the
    // output without replacing the stored origin mode.
    tagGRAVEFILEPARA stored{};
    ASSERT_TRUE(dlg.GetGraveFilePara(stored));
    EXPECT_EQ(int(stored.nOriginMode), 3);
    EXPECT_EQ(std::string(stored.szOutputFile), Out("job.nc"));
    const std::vector<Move> moves = ReadGCode(outputtest::ReadAll(Out("job.nc")));
    // This has to stop the test when nothing was read, because the last check takes the first
    // move.
    ASSERT_FALSE(moves.empty());
    // The cutting moves run through the tool points moved by the user origin.
    std::vector<C3DDPoint> points = kTool1;
    points.insert(points.end(), kTool2.begin(), kTool2.end());
    std::vector<int> seen(points.size(), 0);
    for (const Move& m : moves) {
        // Rapid moves are not compared; the feed moves alone must lie on the points and reach all
        // of them.
        if (!m.feed) continue;
        bool found = false;
        // A point (30, 12) is expected at (20, 7). The tolerance of 0.0006 leaves room for
        // rounding to three decimals, which shifts a value by at most 0.0005.
        for (size_t k = 0; k < points.size(); ++k)
            if (std::fabs(points[k].x - 10 - m.x) < 0.0006 && std::fabs(points[k].y - 5 - m.y) < 0.0006) {
                found = true;
                seen[k] = 1;
            }
        EXPECT_TRUE(found) << m.x << " " << m.y;
    }
    for (int s : seen)
        EXPECT_EQ(s, 1);
    // The lift height, negated by the configuration's height sign choice (+104 = 1).
    EXPECT_NEAR(moves.front().z, -5.0, 1e-9);
}

TEST_F(GraveFile, AnOutputFileThatCannotBeCreatedLeavesTheToolUnmarkedAndTheDialogOpen) {
    Write("English/grvfile.cfg", Catalogue({ConfigRecord("HPGL", 1, 1)}, 0));
    CDlgGraveFilePara dlg;
    Prepare(dlg);
    DWORD_PTR data0 = 9;
    hook->SetCheck(IDC_GF_PERTOOL, 1);
    hook->SetText(IDC_GF_FILE, (folder + "/no such folder/a.plt").c_str());
    // Supplies the answer for the message box that the failed OK brings up.
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    hook->Call([&](HWND) { data0 = dlg.m_cmbKnife.GetItemData(0); });
    // The dialog is still open after the failure, so it takes a Cancel to end it.
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(data0, 0u);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    // Find gives -1 when the text is absent, so 0 or more means that the message names the path.
    EXPECT_GE(hook->Boxes()[0].text.Find("no such folder"), 0);
}

TEST_F(GraveFile, AnOutputPathBeyond255BytesIsRefusedWithAMessageAndNothingWritten) {
    Write("English/grvfile.cfg", Catalogue({ConfigRecord("HPGL", 1, 1)}, 0));
    std::filesystem::create_directory(folder + "/out");
    // The padding fills up whatever the folder's own path leaves: with a prefix of 30 bytes, 221
    // letters and the 4 of ".plt" make 255. The two paths differ by one byte in length and so
    // stand on either side of the limit.
    const std::string fits = Out(std::string(255 - Out("").size() - 4, 'a') + ".plt");
    const std::string beyond = Out(std::string(256 - Out("").size() - 4, 'b') + ".plt");
    ASSERT_EQ(fits.size(), 255u);
    ASSERT_EQ(beyond.size(), 256u);
    CDlgGraveFilePara dlg;
    Prepare(dlg);
    hook->SetText(IDC_GF_FILE, beyond.c_str());
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    // The second path goes into the same dialog, which shows that the refusal left it open and
    // usable.
    hook->SetText(IDC_GF_FILE, fits.c_str());
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(hook->Boxes().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(beyond));
    EXPECT_TRUE(std::filesystem::exists(fits));
}

TEST_F(GraveFile, ACatalogueWithoutAnOwnConfigurationEndsTheDialogAfterTheList) {
    // Three cases: a record that is not an own one, a file too short for its header, and no file
    // at all. The empty entry removes the file that the round before it wrote.
    for (const std::string& bytes :
         {Catalogue({ConfigRecord("Theirs", 0, 1)}, 0), std::string("short"), std::string()}) {
        if (bytes.empty())
            std::filesystem::remove(folder + "/English/grvfile.cfg");
        else
            Write("English/grvfile.cfg", bytes);
        CDlgGraveFilePara dlg;
        Prepare(dlg);
        hook->Press(IDCANCEL); // the configuration list
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

// The active id 0 points at "Theirs", whose own flag is 0. Two own records follow, so the result
// also shows that the first of them is taken and not the last.
TEST_F(GraveFile, AnActiveConfigurationThatIsNotOwnGivesTheFirstOwnOne) {
    Write(
        "English/grvfile.cfg",
        Catalogue({ConfigRecord("Theirs", 0, 1), ConfigRecord("Mine", 1, 4), ConfigRecord("Also", 1, 2)}, 0));
    CDlgGraveFilePara dlg;
    Prepare(dlg);
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(std::string(dlg.m_CfgPara.szConfigName), "Mine");
    EXPECT_EQ(int(dlg.m_CfgPara.nFileFormat), 4);
}

// ---- ExecOutProg ----------------------------------------------------------------------------------

class ExecOut : public GraveFile {
protected:
    // The program's folder and the output's folder hold blanks, double quotes and apostrophes, so
    // a path pasted unquoted into a shell command would break. The program file is written after
    // its folder exists, and the output file exists before any test asks for a run.
    void SetUp() override {
        GraveFile::SetUp();
        dir = folder + "/my \"prog\" dir's";
        std::filesystem::create_directory(dir);
        program = dir + "/rec ord.sh";
        record = folder + "/argv.txt";
        WriteProgram("");
        // The script learns where to write from the environment it inherits, so its argument list
        // stays free for what is being tested.
        setenv("EXECOUT_RECORD", record.c_str(), 1);
        outDir = folder + "/out 'q' \"d\"";
        std::filesystem::create_directory(outDir);
        output = outDir + "/job 1 \"x\".nc";
        std::ofstream(output) << "G0 X0\n";
    }
    void TearDown() override {
        unsetenv("EXECOUT_RECORD");
        GraveFile::TearDown();
    }
    void WriteProgram(const std::string& extra) {
        // The script writes the argument count and then one argument per line. It fills a side
        // file and renames it, so the record appears complete and a reader that waits for the name
        // cannot catch half of it. The extra text changes the program's bytes without touching
        // this part.
        std::ofstream(program)
            << "#!/bin/sh\n"
            << extra
            << "{ printf '%s\\n' \"$#\"; for a; do printf '%s\\n' \"$a\"; done; } > "
               "\"$EXECOUT_RECORD.tmp\" && mv \"$EXECOUT_RECORD.tmp\" \"$EXECOUT_RECORD\"\n";
        chmod(program.c_str(), 0755);
    }
    // The recorded arguments: count, then each.
    std::vector<std::string> WaitRecord(int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The program may finish after ExecOutProg has returned, so the record is polled for until
        // the time runs out.
        while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::istringstream in(outputtest::ReadAll(record));
        std::string l;
        while (std::getline(in, l))
            lines.push_back(l);
        // Removing the record makes the next wait depend on a new run and not on this one's
        // leftovers.
        std::filesystem::remove(record);
        return lines;
    }
    std::string dir, program, record, outDir, output;
};

TEST_F(ExecOut, TheProgramGetsTheWholeOutputPathAsItsOnlyArgumentAfterOneConfirmation) {
    hook->AnswerBox(IDYES);
    ASSERT_TRUE(ExecOutProg(program.c_str(), output.c_str(), "cfg A"));
    // The leading "1" is the argument count: the blanks and quotes in the path did not split it.
    EXPECT_EQ(WaitRecord(), (std::vector<std::string>{"1", output}));
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_GE(hook->Boxes()[0].text.Find(program.c_str()), 0); // the full path is shown
    // The second run asks nothing (an unanswered box would fail the hook).
    ASSERT_TRUE(ExecOutProg(program.c_str(), output.c_str(), "cfg A"));
    EXPECT_EQ(WaitRecord(), (std::vector<std::string>{"1", output}));
    EXPECT_EQ(hook->Boxes().size(), 1u);
}

TEST_F(ExecOut, AChangedConfigurationOrProgramAsksAgainAndNoStartsNothing) {
    hook->AnswerBox(IDYES);
    ASSERT_TRUE(ExecOutProg(program.c_str(), output.c_str(), "cfg A"));
    // Waiting here also removes the record of the confirmed run; otherwise the check below that
    // nothing was started would find it.
    WaitRecord();
    hook->AnswerBox(IDNO);
    EXPECT_FALSE(ExecOutProg(program.c_str(), output.c_str(), "cfg B")); // another configuration
    // Gives a program started by mistake the time to leave its record, as there is no event to
    // wait for when nothing should happen.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(record));
    // Adds just a shell comment, so the file differs while its path and its behaviour stay the
    // same. "cfg A" was confirmed above, and the new question comes from the changed file.
    WriteProgram("# changed\n");
    hook->AnswerBox(IDNO);
    EXPECT_FALSE(ExecOutProg(program.c_str(), output.c_str(), "cfg A")); // another program file
    EXPECT_EQ(hook->Boxes().size(), 3u);
}

TEST_F(ExecOut, AMissingFileOrAPathBeyond255BytesStartsNothing) {
    EXPECT_FALSE(ExecOutProg(program.c_str(), (outDir + "/none.nc").c_str()));
    EXPECT_FALSE(ExecOutProg((dir + "/none.sh").c_str(), output.c_str()));
    EXPECT_FALSE(ExecOutProg("", output.c_str()));
    // No answers were lined up: a missing output, a missing program and an empty program name all
    // fail without a message.
    EXPECT_EQ(hook->Boxes().size(), 0u);
    // The tail alone is 263 bytes (12 for the folder name with its slash, 1 for the next slash,
    // 250 letters), so the path is too long wherever the test folder lies. No such file exists,
    // yet a box appears, unlike for the missing files above.
    const std::string deep = outDir + "/" + std::string(250, 'a');
    hook->AnswerBox(IDOK);
    EXPECT_FALSE(ExecOutProg(program.c_str(), deep.c_str()));
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(ExecOut, TheFileDialogRunsTheConfigurationsProgramOnEachWrittenFile) {
    // Run flag 1 and the program path come from the catalogue record, so the test covers the way
    // from the stored configuration to the started program.
    Write("English/grvfile.cfg", Catalogue({ConfigRecord("HPGL", 1, 1, 0, 1, program)}, 0));
    CDlgGraveFilePara dlg;
    Prepare(dlg);
    const std::string file = outDir + "/all tools.plt";
    hook->SetText(IDC_GF_FILE, file.c_str());
    hook->AnswerBox(IDYES);
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(WaitRecord(), (std::vector<std::string>{"1", file}));
}

// ---- Option files -------------------------------------------------------------------------------

class OptionFiles : public GraveOutFolder {};

TEST_F(OptionFiles, DrawOutputKeepsCopiesAndReservedValuesIn16Bytes) {
    {
        CDlgDrawOut dlg; // no file: all 0
        EXPECT_EQ(dlg.m_nCopies, 0);
        dlg.m_nCopies = 3;
        ASSERT_TRUE(dlg.SaveDlgParas());
    }
    // The first value is 100 on saving whatever was read; the copies follow at 4 and the two
    // reserved values at 8 and 12.
    std::string want(16, '\0');
    PutI32(want, 0, 100);
    PutI32(want, 4, 3);
    EXPECT_EQ(Read("drawoutset.cfg"), want);
    std::string held(16, '\0');
    PutI32(held, 0, 7); // ignored when read
    PutI32(held, 4, 2);
    PutI32(held, 8, 11);
    PutI32(held, 12, -12);
    Write("drawoutset.cfg", held);
    CDlgDrawOut dlg;
    EXPECT_EQ(dlg.m_nCopies, 2);
    ASSERT_TRUE(dlg.SaveDlgParas());
    // The first value is the one difference expected after loading and saving; 11 and -12 must
    // come back untouched.
    PutI32(held, 0, 100);
    EXPECT_EQ(Read("drawoutset.cfg"), held);
    // One byte short of 16 is enough to drop the whole file, including the copies, which are still
    // complete in it.
    Write("drawoutset.cfg", held.substr(0, 15)); // short: defaults
    CDlgDrawOut shortFile;
    EXPECT_EQ(shortFile.m_nCopies, 0);
    EXPECT_EQ(shortFile.m_nReservedA, 0);
}

TEST_F(OptionFiles, DrawPathsSaveAZeroPenWidthAs0Point01In40Bytes) {
    std::string held(40, '\0');
    PutI32(held, 0, 5);
    PutI32(held, 4, 1);
    PutI32(held, 16, 9); // reserved: written as 0
    const float fill = 2.5f, penY = 0.3f;
    // The floats stand at 20, 24 and 28. Bytes 24 to 27 stay 0, so the file holds a zero X pen
    // width beside a Y width of 0.3.
    std::memcpy(&held[20], &fill, 4);
    std::memcpy(&held[28], &penY, 4);
    PutI32(held, 32, 150);
    PutI32(held, 36, 1);
    Write("drawpara.cfg", held);
    CDlgDrawPathSet dlg;
    EXPECT_EQ(dlg.m_nOverlap, 150);
    // The zero is kept on reading; the least width of 0.01 comes in on saving and changes bytes 24
    // to 27.
    EXPECT_FLOAT_EQ(dlg.m_fPenX, 0);
    ASSERT_TRUE(dlg.SaveParas());
    std::string want = held;
    PutI32(want, 0, 100);
    PutI32(want, 16, 0);
    const float least = 0.01f;
    std::memcpy(&want[24], &least, 4);
    EXPECT_EQ(Read("drawpara.cfg"), want);
    Write("drawpara.cfg", "short");
    CDlgDrawPathSet shortFile;
    EXPECT_EQ(shortFile.m_nOverlap, 0);
    EXPECT_EQ(shortFile.m_bOutline, 0);
}

TEST_F(OptionFiles, GCodeAttributesReadFiveValuesAndOkWritesExactly20Bytes) {
    // The file is 10 bytes longer than the five values need, so the later comparison also shows
    // that OK cuts it back to 20.
    std::string held(30, '\0');
    PutI32(held, 0, 1);
    PutI32(held, 4, 0);
    PutI32(held, 8, 1);
    PutI32(held, 12, 1);
    PutI32(held, 16, 7); // not a choice of the group: the first
    Write("GCodeAttr.cfg", held);
    CDlgGCodeAttr dlg;
    EXPECT_EQ(dlg.m_b1197, 1);
    EXPECT_EQ(dlg.m_b1143, 1);
    EXPECT_EQ(dlg.m_nUnits, 1);
    EXPECT_EQ(dlg.m_n1021, 0);
    hook->SetCheck(IDC_GA_BOX1023, 1);
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The second value is 1 because the box was checked in the dialog. The fifth stays 0, since
    // the 7 was replaced on reading and is not written back.
    std::string want(20, '\0');
    PutI32(want, 0, 1);
    PutI32(want, 4, 1);
    PutI32(want, 8, 1);
    PutI32(want, 12, 1);
    EXPECT_EQ(Read("GCodeAttr.cfg"), want);
    std::filesystem::remove(folder + "/GCodeAttr.cfg");
    CDlgGCodeAttr none;
    EXPECT_EQ(none.m_b1197 + none.m_b1023 + none.m_b1143 + none.m_nUnits + none.m_n1021, 0);
}

TEST_F(OptionFiles, TheErrorCheckStartsCheckedAndGivesItsValue) {
    // The first round leaves the box alone and the second clears it, so the result must follow the
    // box and not just the starting value.
    for (int check : {1, 0}) {
        CDlgCheckErr dlg;
        EXPECT_EQ(dlg.m_bCheck, 1);
        if (!check) hook->SetCheck(IDC_CE_CHECK, 0);
        hook->Press(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_bCheck, check);
    }
}

} // namespace

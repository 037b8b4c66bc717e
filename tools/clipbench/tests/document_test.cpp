// The document: drawing files written by the main program's header writer and the drawing body,
// damaged and foreign files, no saving, and the import of other formats into the page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>

#include "drawbook/model/docbody.h"
#include "drawbook/text/textset.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "quorel6/shell/docheader.h"
#include "tools/clipbench/tests/drawingfile.h"
#include "tools/clipbench/resource.h"
#include "tools/clipbench/tests/fixture.h"

using namespace cliptest;

namespace {

// A drawing file as the main program writes it: its header, then the body and guide lines.
std::string DrawingFile(const std::function<void(CSingleEleDoc&)>& fill) {
    // The two spacings differ, and so do the two origins, so a reader that swaps a pair is caught
    // by the test that compares them one by one.
    CSingleEleDoc src;
    src.m_PageRect = CDRect(0, 0, 300, 200);
    src.m_BackGrid.colorIndex = 1;
    src.m_BackGrid.vSpacing = 7.5;
    src.m_BackGrid.hSpacing = 12.5;
    src.m_BackGrid.style = 3;
    src.m_BackGrid.originX = 4;
    src.m_BackGrid.originY = -6;
    src.m_BackGrid.option = 9;
    src.m_SnapPara.enabled = 1;
    src.m_SnapPara.distance = 2.25;
    src.m_bShowGrid = 1;
    // The second argument picks the kind of guide line. One of each kind is added, so both are
    // read back at index 0: 33.5 as (0, 1) and 44.5 as (0, 0).
    src.m_HintLineSet.AddNewHintLine(33.5, 1);
    src.m_HintLineSet.AddNewHintLine(44.5, 0);
    // The callback runs after the settings, so it could override them. An empty function is
    // allowed and leaves the drawing without elements.
    if (fill) fill(src);
    return cliptest::DrawingFileBytes(src);
}

// Both rectangles go into one graph set on page 0. They span x 10 to 40 and, for k = 1, 10 + 50 =
// 60 to 40 + 50 = 90, with y 10 to 30 for both, so they do not touch.
void TwoRectangles(CSingleEleDoc& d) {
    CGraphSet* g = d.m_drawBook.AddGraphSet();
    for (int k = 0; k < 2; ++k) {
        CRingArray rings;
        rings.AddRectangle(CDPoint(10 + 50 * k, 10), CDPoint(40 + 50 * k, 30), 0);
        CDRect box = rings.GetOutRect();
        tagELEATTRIBUTE attr{};
        d.m_drawBook.AddAnEle(d.m_drawBook.GetGraphSetIndex(), g->AddRingArray(0, rings, box, &attr, 1), 0);
    }
}

class Document : public App {
protected:
    // Returns the SuitePath form, which the program's own readers are given. Tools started through
    // the shell get folder.dir.Path instead.
    std::string Kz6(const std::string& name, const std::string& bytes) {
        folder.dir.Write(name, bytes);
        return folder.dir.SuitePath(name);
    }
};

} // namespace

TEST_F(Document, ReadsPageGridSnapGuideLinesAndElementsOfTheMainProgramsFile) {
    const std::string file = DrawingFile(TwoRectangles);
    // ReadDrawingFile answers 1 for a file it has taken over and 0 for one it has refused. The
    // other tests rely on this pair.
    ASSERT_EQ(doc->ReadDrawingFile(Kz6("a.kz6", file).c_str()), 1);
    EXPECT_EQ(doc->m_PageRect, CDRect(0, 0, 300, 200));
    EXPECT_EQ(doc->m_BackGrid.colorIndex, 1);
    EXPECT_DOUBLE_EQ(doc->m_BackGrid.vSpacing, 7.5);
    EXPECT_DOUBLE_EQ(doc->m_BackGrid.hSpacing, 12.5);
    EXPECT_EQ(doc->m_BackGrid.style, 3);
    EXPECT_DOUBLE_EQ(doc->m_BackGrid.originX, 4);
    EXPECT_DOUBLE_EQ(doc->m_BackGrid.originY, -6);
    EXPECT_EQ(doc->m_BackGrid.option, 9u);
    EXPECT_EQ(doc->m_SnapPara.enabled, 1);
    EXPECT_DOUBLE_EQ(doc->m_SnapPara.distance, 2.25);
    EXPECT_EQ(doc->m_bShowGrid, 1);
    EXPECT_DOUBLE_EQ(doc->m_HintLineSet.GetHintLinePos(0, 1), 33.5);
    EXPECT_DOUBLE_EQ(doc->m_HintLineSet.GetHintLinePos(0, 0), 44.5);
    EXPECT_EQ(Elements(), 2);
    // The page's snap points follow the page read (centre at the middle).
    CArray<CDPoint, CDPoint> centres;
    // Index 4 is the middle one of nine points. For a page from 0 to 300 its x must be 300 / 2 =
    // 150, so snap points kept from the page before the read would fail here.
    doc->GetInitMaybeCenter(centres);
    ASSERT_EQ(centres.GetSize(), 9);
    EXPECT_DOUBLE_EQ(centres[4].x, 150);
}

TEST_F(Document, OpensAsTheDocumentOfTheFileThroughTheTemplate) {
    const std::string path = Kz6("b.kz6", DrawingFile(TwoRectangles));
    CDocument* opened = app->OpenDocumentFile(path.c_str());
    auto* read = dynamic_cast<CClipbenchDoc*>(opened);
    ASSERT_NE(read, nullptr);
    // The ids come from the opened document itself, because this path does not load into the
    // fixture's doc.
    CWordArray ids;
    read->m_drawBook.GetAllEleID(ids, 0);
    EXPECT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(read->m_PageRect, CDRect(0, 0, 300, 200));
}

TEST_F(Document, AnyByteOffInTheSignatureLoadsNothing) {
    const std::string good = DrawingFile(TwoRectangles);
    const CDRect before = doc->m_PageRect;
    // XOR with 0x20 flips one bit, so the byte changes whatever its value was. The document is
    // empty at the start, so an element count of 0 after each of the eight rounds also shows that
    // no part of the body got in.
    for (int k = 0; k < 8; ++k) {
        std::string bad = good;
        bad[size_t(k)] ^= 0x20;
        EXPECT_EQ(doc->ReadDrawingFile(Kz6("bad.kz6", bad).c_str()), 0) << "byte " << k;
        EXPECT_EQ(Elements(), 0) << "byte " << k;
        EXPECT_EQ(doc->m_PageRect, before) << "byte " << k;
    }
}

TEST_F(Document, AFileCutAnywhereOrWithADamagedPageChangesNothing) {
    const std::string good = DrawingFile(TwoRectangles);
    // A good file is loaded first so that there is something to lose: its two elements and its
    // page must outlive every failed read below. In an empty document, a reader that clears before
    // it checks would go unnoticed.
    ASSERT_EQ(doc->ReadDrawingFile(Kz6("g.kz6", good).c_str()), 1);
    const CDRect page = doc->m_PageRect;
    // Cuts inside the header, at its end, inside the body and just before the end.
    for (size_t cut : {size_t(0), size_t(5), size_t(8), size_t(50), size_t(103), size_t(104), size_t(140),
                       good.size() / 2, good.size() - 1}) {
        // Each cut reuses the same file name. A cut of 8 keeps just the bytes that the signature
        // test damages, while good.size() - 1 lacks a single byte, so a reader may change the
        // document only after it has read the file to its end.
        EXPECT_EQ(doc->ReadDrawingFile(Kz6("cut.kz6", good.substr(0, cut)).c_str()), 0) << cut;
        EXPECT_EQ(Elements(), 2) << cut;
        EXPECT_EQ(doc->m_PageRect, page) << cut;
    }
    std::string nan = good;
    // Eight bytes of 0xFF form a double with all exponent bits set and a nonzero fraction, which
    // is a NaN. Comparisons such as left > right are false for it, so a plain order check on the
    // page would let it pass.
    for (int k = 0; k < 8; ++k)
        nan[size_t(12 + k)] = char(0xFF); // page left: a NaN
    EXPECT_EQ(doc->ReadDrawingFile(Kz6("nan.kz6", nan).c_str()), 0);
    EXPECT_EQ(doc->m_PageRect, page);
    EXPECT_EQ(doc->ReadDrawingFile(folder.dir.SuitePath("missing.kz6").c_str()), 0);
}

TEST_F(Document, NeverSavesAndNeverAsksToSave) {
    const std::string path = Kz6("keep.kz6", DrawingFile(TwoRectangles));
    auto* read = dynamic_cast<CClipbenchDoc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(read, nullptr);
    // There are two notions of modified. The flag set here shows in IsDrawingModified, while
    // IsModified, which the framework asks before closing, stays false. SaveModified returns TRUE,
    // which lets the close go on.
    read->SetModifiedFlag(TRUE);
    EXPECT_TRUE(read->IsDrawingModified());
    EXPECT_FALSE(read->IsModified());
    EXPECT_TRUE(read->SaveModified());
    EXPECT_FALSE(read->OnSaveDocument(path.c_str()));
    EXPECT_FALSE(Enabled(ID_FILE_SAVE));
    EXPECT_FALSE(Enabled(ID_FILE_SAVE_AS));
    Command(ID_FILE_SAVE);
    Pump();
    // DrawingFile builds the same bytes on every call, so it can be called again for the
    // comparison. It shows that neither OnSaveDocument nor the disabled command touched the file.
    EXPECT_EQ(folder.dir.Read("keep.kz6"), DrawingFile(TwoRectangles));
}

TEST_F(Document, ImportKindFollowsTheLastExtensionUpperCasedAndDefaultsToEps) {
    // Only the part after the last dot counts, so "a.b.EPS" is EPS. Unknown extensions such as
    // "ai" and names without one end at EPS too, as does "dir.v2\\drawing", whose only dot belongs
    // to the folder.
    struct Case {
        const char* path;
        CClipbenchDoc::ImportKind kind;
    } cases[] = {{"a.txt", CClipbenchDoc::importText},         {"a.b.EPS", CClipbenchDoc::importEps},
                 {"x.Plt", CClipbenchDoc::importPlt},          {"x.dxf", CClipbenchDoc::importDxf},
                 {"x.kz5", CClipbenchDoc::importKz5},          {"x.KZ6", CClipbenchDoc::importKz6},
                 {"x.tif", CClipbenchDoc::importPicture},      {"x.bmp", CClipbenchDoc::importPicture},
                 {"drawing", CClipbenchDoc::importEps},        {"x.ai", CClipbenchDoc::importEps},
                 {"dir.v2\\drawing", CClipbenchDoc::importEps}};
    for (const Case& c : cases)
        EXPECT_EQ(CClipbenchDoc::ImportKindOf(c.path), c.kind) << c.path;
}

namespace {

// Reads the element's rings by id and returns their outer box, with the ring count as an optional
// extra. Normalizing puts the smaller coordinates at left and top, so callers can compare sides
// whichever way the figure was built.
CDRect ElementBox(CClipbenchDoc& d, int id, int* rings = nullptr) {
    CRingArray r;
    d.m_drawBook.GetRealPureGraphRing(r, id);
    if (rings) *rings = r.GetRingNumbers();
    CDRect b = r.GetOutRect();
    b.NormalizeRect();
    return b;
}

// Figure boxes carry a margin of 1e-5 on each side.
void ExpectBox(const CDRect& got, double l, double t, double r, double b) {
    // The tolerance is ten times the margin, so the margin passes while a real shift of a
    // thousandth still fails.
    EXPECT_NEAR(got.left, l, 1e-4);
    EXPECT_NEAR(got.top, t, 1e-4);
    EXPECT_NEAR(got.right, r, 1e-4);
    EXPECT_NEAR(got.bottom, b, 1e-4);
}

} // namespace

TEST_F(Document, AnEpsFileWithoutExtensionComesInAtTheOriginMirroredInY) {
    // A right triangle: its right angle at the EPS origin corner (bottom left in EPS space).
    folder.dir.Write("drawing", "%!PS-Adobe-3.0 EPSF-3.0\n%%EndSetup\n72 144 moveto\n216 144 lineto\n"
                                "72 216 lineto\n72 144 lineto\nstroke\n");
    // The name has no extension, so the file is taken as EPS. ImportFile returns the new element's
    // id, which may be 0; a negative result means that nothing was imported.
    const int id = doc->ImportFile(folder.dir.SuitePath("drawing").c_str(), 0, view, view->GetDrawOutput());
    ASSERT_GE(id, 0);
    EXPECT_EQ(Elements(), 1);
    CRingArray r;
    doc->m_drawBook.GetRealPureGraphRing(r, id);
    CDRect box = r.GetOutRect();
    box.NormalizeRect();
    // 144 x 72 points of 25.4 / 72 mm.
    ExpectBox(box, 0, 0, 50.8, 25.4);
    // The right angle, lowest in EPS space, is now at the bottom (largest y) on the left.
    bool corner = false;
    // The box would be the same without mirroring, so a corner has to decide. The point (72, 144)
    // is the lowest left one and must land at (0, 25.4); unmirrored it would be at (0, 0). Each
    // corner of the closed outline starts some figure, so looking at P0 is enough.
    for (int k = 0; k < r.GetRingFigureNumber(0); ++k) {
        const tagFIGURE f = r.GetFigure(0, k);
        corner = corner || (std::fabs(f.P0.x) < 1e-4 && std::fabs(f.P0.y - 25.4) < 1e-4);
    }
    EXPECT_TRUE(corner);
}

TEST_F(Document, APltFileIsMirroredAboutItsOwnMiddleLine) {
    // 40 plotter units a millimetre: a line from (0, 0) up to (10, 5) mm, then right to (20, 5).
    folder.dir.Write("a.plt", "IN;PU0,0;PD400,200,800,200;PU;");
    const int id = doc->ImportFile(folder.dir.SuitePath("a.plt").c_str(), 0, view, view->GetDrawOutput());
    ASSERT_GE(id, 0);
    CRingArray r;
    doc->m_drawBook.GetRealPureGraphRing(r, id);
    CDRect box = r.GetOutRect();
    box.NormalizeRect();
    // This box does not tell mirrored from unmirrored either. The start point does: y = 0 mirrored
    // about 2.5 gives 2 * 2.5 - 0 = 5.
    ExpectBox(box, 0, 0, 20, 5);
    // The start point (0, 0) lies on the far side of the middle line y = 2.5.
    EXPECT_NEAR(r.GetFigure(0, 0).P0.y, 5, 1e-4);
}

TEST_F(Document, ADxfWrittenByEzdxfIsOneMirroredElement) {
    const std::string script = "import ezdxf\nd = ezdxf.new('R12')\nm = d.modelspace()\n"
                               "m.add_line((0, 0), (30, 10))\nm.add_line((30, 10), (30, 40))\n"
                               "d.saveas('" +
                               folder.dir.Path("a.dxf") + "')\n";
    folder.dir.Write("make.py", script);
    // The DXF is made by python3 with the ezdxf package, so both must be installed. If the script
    // fails, the assertion stops the test before the import.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + folder.dir.Path("make.py")).c_str()), 0);
    const int id = doc->ImportFile(folder.dir.SuitePath("a.dxf").c_str(), 0, view, view->GetDrawOutput());
    ASSERT_GE(id, 0);
    EXPECT_EQ(Elements(), 1);
    ExpectBox(ElementBox(*doc, id), 0, 0, 30, 40);
    // Mirrored about y = 20: the drawing's origin point lies at (0, 40).
    CRingArray r;
    doc->m_drawBook.GetRealPureGraphRing(r, id);
    bool origin = false;
    // The search covers every ring and both ends, P0 and P3, of each figure, so it does not depend
    // on how the two lines are grouped or in which direction they are stored. The origin goes to 2
    // * 20 - 0 = 40.
    for (int g = 0; g < r.GetRingNumbers(); ++g)
        for (int k = 0; k < r.GetRingFigureNumber(g); ++k) {
            const tagFIGURE f = r.GetFigure(g, k);
            for (const CDPoint& p : {CDPoint(f.P0), CDPoint(f.P3)})
                origin = origin || (std::fabs(p.x) < 1e-4 && std::fabs(p.y - 40) < 1e-4);
        }
    EXPECT_TRUE(origin);
}

TEST_F(Document, ATextFileIsOneTextElementAndAnUnreadableImportAddsNothing) {
    folder.dir.Write("a.txt", "ABC");
    doc->ImportFile(folder.dir.SuitePath("a.txt").c_str(), 0, view, view->GetDrawOutput());
    ASSERT_EQ(Elements(), 1);
    CWordArray ids;
    doc->m_drawBook.GetAllEleID(ids, 0);
    // A text set found for the id tells a text element from a graphic one; the count alone would
    // not.
    EXPECT_NE(doc->m_drawBook.GetRelTextSet(ids[0]), nullptr);
    // None of these files was ever written, "a.bmp" included. Each import has to return a negative
    // id, whatever kind its extension selects.
    for (const char* name : {"none.eps", "none.plt", "none.dxf", "none.txt", "none.kz5", "none.kz6", "a.bmp"})
        EXPECT_LT(doc->ImportFile(folder.dir.SuitePath(name).c_str(), 0, view, view->GetDrawOutput()), 0)
            << name;
    // The DXF ends inside a LINE after one huge coordinate, and the second file ends after ten
    // bytes. Their return values are left open; what counts is that the text stays the only
    // element.
    folder.dir.Write("junk.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1e308\n");
    folder.dir.Write("junk.kz6", "QUOREL6!\x01\x02");
    doc->ImportFile(folder.dir.SuitePath("junk.dxf").c_str(), 0, view, view->GetDrawOutput());
    doc->ImportFile(folder.dir.SuitePath("junk.kz6").c_str(), 0, view, view->GetDrawOutput());
    EXPECT_EQ(Elements(), 1);
}

TEST_F(Document, TheImportCommandMarksModifiedAlsoWhenCancelled) {
    platform::ui::ModalTestHook hook;
    // The hook answers the file dialog and must exist before the command is sent, because
    // SendMessage returns only after the dialog is done.
    hook.CancelCommonDialog();
    view->SendMessage(WM_COMMAND, ID_FILE_IMPORT, 0);
    EXPECT_TRUE(doc->IsDrawingModified());
    EXPECT_EQ(Elements(), 0);
}

TEST_F(Document, AnOlderDrawingFileBringsItsPageAndElementsAndADamagedSignatureNothing) {
    // The older reader's fixture: two squares and two plain texts on page 0, a 300 x 200 page.
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/commonui/view/fuzz/corpus/kz5doc/texts",
                     std::ios::binary);
    ASSERT_TRUE(in);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string damaged = whole;
    // One flipped bit in the fourth byte is enough. The damaged copy goes first, while the
    // document is still empty and has its starting page, so any change would show.
    damaged[3] ^= 1;
    folder.dir.Write("bad.kz5", damaged);
    const CDRect before = doc->m_PageRect;
    doc->ImportFile(folder.dir.SuitePath("bad.kz5").c_str(), 0, view, view->GetDrawOutput());
    EXPECT_EQ(Elements(), 0);
    EXPECT_EQ(doc->m_PageRect, before);
    folder.dir.Write("old.KZ5", whole);
    doc->ImportFile(folder.dir.SuitePath("old.KZ5").c_str(), 0, view, view->GetDrawOutput());
    EXPECT_EQ(doc->m_PageRect, CDRect(0, 0, 300, 200));
    ASSERT_EQ(Elements(), 4);
    // The square (0, 0) side 10 is among them.
    CWordArray ids;
    doc->m_drawBook.GetAllEleID(ids, 0);
    // The square is looked up by its box, so the test does not depend on the order in which the
    // import adds the four elements.
    bool square = false;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const CDRect box = ElementBox(*doc, ids[k]);
        square = square || (std::fabs(box.left) < 1e-4 && std::fabs(box.top) < 1e-4 &&
                            std::fabs(box.right - 10) < 1e-4 && std::fabs(box.bottom - 10) < 1e-4);
    }
    EXPECT_TRUE(square);
}

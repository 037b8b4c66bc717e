// Importers against other programs: HPGL against hp2xx's own reading (its SVG and G-code
// outputs), and G-code against the canonical moves that LinuxCNC's rs274 interpreter prints for
// its sample programs. Each test skips when its program is not installed.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/gravedata.h"
#include "drawbook/output/importers.h"
#include "drawbook/output/tests/importhelpers.h"
#include "ringcore/model/ringarray.h"

using namespace importtest;

namespace {

// The tests run an outside program through Shell, turn its text into polylines of P3 and ask
// PolyDist how far each imported point lies from them. The HPGL test builds one flat polyline per
// pen-down stroke and holds the rings of GetPlt and the points of Get3DGCode against it. The
// G-code test lets Canonical expand rs274's moves into a single path in program units, then checks
// the points of Get3DGCode on the same source. Both importers read files written into a TempDir,
// so that folder has to outlive the calls.
struct P3 {
    double x, y, z;
};

// Collects standard output only and drops the exit status. A command that fails shows up as empty
// or short text, which the size assertions in the tests turn into a failure.
std::string Shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Projects p onto the line through a and b and clamps the parameter to the segment. For a =
// (0,0,0), b = (4,0,0), p = (5,3,0), t is 20/16 = 1.25, clamped to 1, so the distance is measured
// to b: about 3.16. Coinciding ends give t = 0 instead of a division by zero.
double SegDist(const P3& p, const P3& a, const P3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double l2 = dx * dx + dy * dy + dz * dz;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / l2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy), p.z - (a.z + t * dz));
}

// An empty polyline leaves 1e300, which fails the callers' tolerance checks. A single point has no
// segment and needs its own distance.
double PolyDist(const P3& p, const std::vector<P3>& poly) {
    double best = 1e300;
    for (size_t k = 0; k + 1 < poly.size(); ++k)
        best = std::min(best, SegDist(p, poly[k], poly[k + 1]));
    if (poly.size() == 1) best = std::hypot(p.x - poly[0].x, p.y - poly[0].y, p.z - poly[0].z);
    return best;
}

// Three separate strokes, all open, in plotter units: 400 units are 10 mm.
const char* kPlot = "IN;SP1;PU0,0;PD400,0,400,400,0,400;PU;PU800,800;PD1200,800,1200,1000,900,1300;PU;"
                    "PU2000,0;PD2400,400;PU;";

TEST(ImportPeers, HpglRingsLieOnHp2xxPaths) {
    if (access("/usr/bin/hp2xx", X_OK) != 0) GTEST_SKIP() << "hp2xx is not installed";
    TempDir d;
    const std::string plt = d.Write("p.plt", kPlot);
    Shell("/usr/bin/hp2xx -q -t -m nc -f " + d.path + "/p.nc " + plt + " 2>/dev/null");
    // hp2xx's pen-down runs in millimetres: the G01 moves between "Tool Down" and "Tool Up".
    std::vector<std::vector<P3>> runs;
    std::istringstream nc(ReadText(d.path + "/p.nc"));
    std::string line;
    bool down = false;
    const std::regex move(R"(G0[01] X\s*(-?[\d.]+) Y\s*(-?[\d.]+))");
    while (std::getline(nc, line)) {
        // The flag turns true only together with a new run, so runs.back() exists whenever a move
        // is stored.
        if (line.find("Tool Down") != std::string::npos) down = true, runs.emplace_back();
        if (line.find("Tool Up") != std::string::npos) down = false;
        std::smatch m;
        if (down && std::regex_search(line, m, move))
            runs.back().push_back({std::stod(m[1]), std::stod(m[2]), 0});
    }
    ASSERT_EQ(runs.size(), 3u);
    CRingArray rings;
    CString path(plt.c_str());
    GetPlt(rings, path);
    const auto got = Rings(rings);
    ASSERT_EQ(got.size(), runs.size());
    for (size_t r = 0; r < got.size(); ++r) {
        // Every end point lies on the run hp2xx drew, and the ring reaches the run's last point.
        for (const tagFIGURE& f : got[r]) {
            // The limit of 0.01 mm is 0.4 of a plotter unit.
            EXPECT_LT(PolyDist({f.P0.x, f.P0.y, 0}, runs[r]), 0.01) << "ring " << r;
            EXPECT_LT(PolyDist({f.P3.x, f.P3.y, 0}, runs[r]), 0.01) << "ring " << r;
        }
        // Lying on the run is not enough: a ring that stopped halfway would pass the loop above,
        // so its last point is compared too.
        EXPECT_NEAR(got[r].back().P3.x, runs[r].back().x, 0.01);
        EXPECT_NEAR(got[r].back().P3.y, runs[r].back().y, 0.01);
    }

    // The same plot as hp2xx's G-code, its ";" notes made comments, in CR LF lines.
    std::string gcode;
    std::istringstream again(ReadText(d.path + "/p.nc"));
    while (std::getline(again, line)) {
        const size_t semi = line.find(';');
        // For example "G00 X1 ;note" becomes "G00 X1 (note)".
        if (semi != std::string::npos) line = line.substr(0, semi) + "(" + line.substr(semi + 1) + ")";
        gcode += line + "\r\n";
    }
    CString gpath(d.Write("p.ngc", gcode).c_str());
    CPtrArray records;
    Get3DGCode(records, gpath, 0, 1, 1, 0);
    ASSERT_EQ(records.GetSize(), 1);
    auto* rec = static_cast<tagGRAVEDATA*>(records[0]);
    std::vector<P3> all;
    for (const auto& run : runs)
        all.insert(all.end(), run.begin(), run.end());
    int cutting = 0;
    for (INT_PTR k = 0; k < rec->arrPoint.GetSize(); ++k) {
        const C3DDPoint p = rec->arrPoint[k];
        if (p.z > -0.5) continue; // travel points
        ++cutting;
        double best = 1e300;
        // The runs are measured one by one; joined into one polyline they would gain segments
        // across the pen-up gaps, and a wrong point there would pass.
        for (const auto& run : runs)
            best = std::min(best, PolyDist({p.x, p.y, 0}, run));
        EXPECT_LT(best, 0.01) << k;
    }
    // Without this count, a record holding only travel points would pass the loop unchecked.
    EXPECT_GE(cutting, int(all.size()));
    delete rec;
}

// The canonical path of rs274's output as a dense polyline per program (arcs sampled finely),
// in the program's units.
std::vector<P3> Canonical(const std::string& text) {
    // Starts at the origin, so the first move has a start point and an arc can read path.back().
    std::vector<P3> path{{0, 0, 0}};
    int plane = 17;
    std::istringstream in(text);
    std::string line;
    // The decimal form comes first; otherwise "12.5" would match as 12 and 5.
    const std::regex num(R"(-?\d+\.\d+|-?\d+)");
    while (std::getline(in, line)) {
        if (line.find("SELECT_PLANE(CANON_PLANE_XY)") != std::string::npos) plane = 17;
        if (line.find("SELECT_PLANE(CANON_PLANE_XZ)") != std::string::npos) plane = 18;
        if (line.find("SELECT_PLANE(CANON_PLANE_YZ)") != std::string::npos) plane = 19;
        const bool straight = line.find("STRAIGHT_TRAVERSE(") != std::string::npos ||
                              line.find("STRAIGHT_FEED(") != std::string::npos;
        const bool arc = line.find("ARC_FEED(") != std::string::npos;
        if (!straight && !arc) continue;
        std::vector<double> v;
        // Digits ahead of the parenthesis would shift the arguments in v.
        const std::string args = line.substr(line.find('(') + 1);
        for (std::sregex_iterator it(args.begin(), args.end(), num), e; it != e; ++it)
            v.push_back(std::stod(it->str()));
        if (straight) {
            path.push_back({v[0], v[1], v[2]});
            continue;
        }
        // ARC_FEED(first end, second end, first centre, second centre, rotation, axis end, ...)
        const P3 s = path.back();
        // Gives the in-plane pair and the axis coordinate. XZ takes z first, then x, so a positive
        // rotation turns from the first axis towards the second in each plane; join is the
        // inverse.
        auto split = [&](const P3& p, double& u, double& w, double& a) {
            if (plane == 17) u = p.x, w = p.y, a = p.z;
            if (plane == 18) u = p.z, w = p.x, a = p.y;
            if (plane == 19) u = p.y, w = p.z, a = p.x;
        };
        auto join = [&](double u, double w, double a) {
            if (plane == 17) return P3{u, w, a};
            if (plane == 18) return P3{w, a, u};
            return P3{a, u, w};
        };
        double su, sw, sa;
        split(s, su, sw, sa);
        const double eu = v[0], ew = v[1], cu = v[2], cw = v[3], rot = v[4], ea = v[5];
        const double a0 = std::atan2(sw - cw, su - cu), r = std::hypot(su - cu, sw - cw);
        double a1 = std::atan2(ew - cw, eu - cu);
        double sweep = a1 - a0;
        // The sign of rot sets the direction and its size the number of turns. From 170 to -170
        // degrees the raw sweep is -340: rot 1 makes it 20, rot 2 makes it 380, and rot -1 keeps
        // -340. Equal start and end angles give a full circle.
        if (rot > 0) {
            while (sweep <= 1e-12)
                sweep += 2 * M_PI;
            sweep += 2 * M_PI * (rot - 1);
        } else {
            while (sweep >= -1e-12)
                sweep -= 2 * M_PI;
            sweep -= 2 * M_PI * (-rot - 1);
        }
        // About 4000 steps a turn keep the chords within roughly 3e-7 of the radius from the arc,
        // far below the test's tolerance.
        const int n = int(std::fabs(sweep) / (2 * M_PI) * 4000) + 8;
        for (int k = 1; k <= n; ++k) {
            const double t = double(k) / n, a = a0 + sweep * t;
            // The axis coordinate moves evenly with the angle, which makes a helix when sa and ea
            // differ.
            path.push_back(join(cu + r * std::cos(a), cw + r * std::sin(a), sa + (ea - sa) * t));
        }
    }
    return path;
}

TEST(ImportPeers, GCodePointsLieOnTheMovesOfRs274) {
    if (access("/usr/bin/rs274", X_OK) != 0) GTEST_SKIP() << "linuxcnc-uspace is not installed";
    // Programs of the G0-G3, G17-G19, G20/G21, G90/G91 subset among the samples.
    struct Program {
        const char* name;
        double unit; // millimetres per program unit
    };
    for (const Program& prog : {Program{"3dtest.ngc", 25.4}}) {
        const std::string src = std::string("/usr/share/linuxcnc/ncfiles/") + prog.name;
        if (access(src.c_str(), R_OK) != 0) continue;
        const std::vector<P3> canon =
            Canonical(Shell("/usr/bin/rs274 -g " + src + " </dev/null 2>/dev/null"));
        // The path holds the origin even when rs274 prints nothing, so a test for non-empty would
        // prove little.
        ASSERT_GT(canon.size(), 10u) << prog.name;
        std::string text;
        std::istringstream in(ReadText(src));
        std::string line;
        while (std::getline(in, line)) {
            // Drops a CR already present, so the line does not end in two.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            text += line + "\r\n";
        }
        TempDir d;
        CString path(d.Write("p.ngc", text).c_str());
        CPtrArray records;
        Get3DGCode(records, path, 0, 1, 1, 0);
        ASSERT_GT(records.GetSize(), 0) << prog.name;
        size_t checked = 0;
        for (INT_PTR k = 0; k < records.GetSize(); ++k) {
            auto* rec = static_cast<tagGRAVEDATA*>(records[k]);
            for (INT_PTR t = 0; t < rec->arrPoint.GetSize(); ++t) {
                const C3DDPoint p = rec->arrPoint[t];
                // Within the arc tolerance (0.01 program units) of the canonical path.
                EXPECT_LT(PolyDist({p.x / prog.unit, p.y / prog.unit, p.z / prog.unit}, canon), 0.011)
                    << prog.name << " point " << t << " (" << p.x << ", " << p.y << ", " << p.z << ")";
                ++checked;
            }
            // The test owns the records and frees each one after its points are checked.
            delete rec;
        }
        EXPECT_GT(checked, 100u) << prog.name;
    }
}

} // namespace

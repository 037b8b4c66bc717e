// The pen job: the pen records (output kind 3) of the elements as one tile job file for the
// cutter sender, untiled. Passes are written in horizontal bands: a band is the box of one
// pass, and every pass whose box centre lies in the band is written before the next band is
// chosen, so the pen works through the drawing from one side to the other.
//
// A band always takes the pass that defines it: a pass whose points all lie on one horizontal
// line has a box too flat for the centre test, and would otherwise never be written and keep
// the band loop going.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "drawbook/model/gravehelpers.h"
#include "drawbook/output/cutoutpara.h"
#include "drawbook/output/gravemanager.h"
#include "platform/base/file.h"
#include "platform/base/tempfile.h"
#include "ringcore/model/cutstartpoint.h"

namespace {

constexpr int kPortRecordSize = 32;
constexpr int kDeviceRecordSize = 274;
constexpr int kJobRecordAt = kPortRecordSize + kDeviceRecordSize;
constexpr int kDevResolutionX = 100;
constexpr int kDevCloseAdd = 120;
constexpr int kDevCornerAdd = 124;
constexpr int kDevResolutionY = 154;
constexpr double kBandSlack = 0.00001;

int DeviceField(const tagCUTTERPARA& device, int offset) {
    int v;
    std::memcpy(&v, reinterpret_cast<const char*>(&device) + offset, sizeof v);
    return v;
}

void SetDeviceField(tagCUTTERPARA& device, int offset, int v) {
    std::memcpy(reinterpret_cast<char*>(&device) + offset, &v, sizeof v);
}

// Truncated toward zero, saturating at the int32 range, NaN as 0.
int32_t Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

int SwapFlag(const tagGRAVEDATA* data) {
    int32_t flag;
    std::memcpy(&flag, &data->dLayerDepth, sizeof flag);
    return flag;
}

// One record of the job with its passes: per pass number present, the box of its points.
struct JobRecord {
    tagGRAVEDATA* data;
    bool swap;
    std::vector<int> passes; // pass numbers >= 1 that have points, ascending
    std::vector<CDRect> boxes;
    size_t current = 0; // index into passes; passes.size() when none is left

    bool HasPass() const { return current < passes.size(); }
    const CDRect& Box() const { return boxes[current]; }
};

JobRecord MakeJobRecord(tagGRAVEDATA* data) {
    JobRecord r{data, SwapFlag(data) != 0, {}, {}, 0};
    std::vector<std::pair<int, CDRect>> found; // pass -> box
    INT_PTR at = 0;
    for (INT_PTR p = 0; p < data->arrPointCount.GetSize(); ++p) {
        const INT_PTR n = INT_PTR(data->arrPointCount[p]);
        const int pass = p < data->arrPassKey.GetSize() ? int(data->arrPassKey[p]) : 0;
        if (pass >= 1)
            for (INT_PTR k = at; k < at + n && k < data->arrPoint.GetSize(); ++k) {
                const C3DDPoint& q = data->arrPoint[k];
                // With the swap flag, the boxes are taken with x and y exchanged.
                const double x = r.swap ? q.y : q.x, y = r.swap ? q.x : q.y;
                size_t i = 0;
                while (i < found.size() && found[i].first != pass)
                    ++i;
                if (i == found.size())
                    found.push_back({pass, CDRect(x, y, x, y)});
                else {
                    CDRect& b = found[i].second;
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
            }
        at += n;
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [pass, box] : found) {
        r.passes.push_back(pass);
        r.boxes.push_back(box);
    }
    return r;
}

// Writes the paths of the record's current pass as device steps, one start record per path
// with a point taken.
void WritePass(CFile& file, CCutStartPointCollect& starts, const JobRecord& r, double rx, double ry,
               double pageHeight) {
    const tagGRAVEDATA* data = r.data;
    const int pass = r.passes[r.current];
    std::vector<int32_t> xy;
    INT_PTR at = 0;
    for (INT_PTR p = 0; p < data->arrPointCount.GetSize(); ++p) {
        const INT_PTR n = INT_PTR(data->arrPointCount[p]);
        const INT_PTR from = at;
        at += n;
        if (p >= data->arrPassKey.GetSize() || int(data->arrPassKey[p]) != pass) continue;
        xy.clear();
        for (INT_PTR k = from; k < from + n && k < data->arrPoint.GetSize(); ++k) {
            const C3DDPoint& q = data->arrPoint[k];
            int32_t x, y;
            if (r.swap) {
                x = Trunc((pageHeight - q.y) * ry / 25.4);
                y = Trunc(q.x * rx / 25.4);
            } else {
                x = Trunc(q.x * rx / 25.4);
                y = Trunc(q.y * ry / 25.4);
            }
            if (!xy.empty() && xy[xy.size() - 2] == x && xy.back() == y) continue;
            xy.push_back(x);
            xy.push_back(y);
        }
        if (xy.empty()) continue;
        tagCUTSTARTPOINT s{};
        s.pen = 0;
        s.offset = int32_t(file.SeekToEnd());
        s.count = int32_t(xy.size() / 2);
        s.x = xy[xy.size() - 2];
        s.y = xy.back();
        s.batchX = xy[0];
        s.batchY = xy[1];
        file.Write(xy.data(), UINT(xy.size() * sizeof(int32_t)));
        starts.Add(s);
    }
}

} // namespace

void CGraveManager::DrawCutOut(CWnd*, CStringArray& files, CWordArray& eleIDs, int, CDRect& page, int, int,
                               int copies, tagCUTTERPARA& device, tagCOMMPARA& port) {
    // The job list: per element its pen records, fill layers before outline layers.
    std::vector<JobRecord> list;
    for (INT_PTR e = 0; e < eleIDs.GetSize(); ++e) {
        CWordArray at;
        GetPathIDArray(at, int(eleIDs[e]));
        std::vector<tagGRAVEDATA*> own;
        for (INT_PTR k = 0; k < at.GetSize(); ++k) {
            tagGRAVEDATA* data = m_arrGraveData[at[k]];
            if (data->style.GetOutputKind() == 3) own.push_back(data);
        }
        for (size_t i = 0; i < own.size(); ++i)
            for (size_t j = i + 1; j < own.size(); ++j)
                if (own[j]->style.GetLayer() < own[i]->style.GetLayer()) std::swap(own[i], own[j]);
        for (tagGRAVEDATA* data : own)
            list.push_back(MakeJobRecord(data));
    }

    const double rx = DeviceField(device, kDevResolutionX), ry = DeviceField(device, kDevResolutionY);

    // An empty job has the job rectangle (0, 0, 0, 0) and no swap.
    CDRect u;
    for (size_t k = 0; k < list.size(); ++k) {
        const CDRect box = GetOutRect(list[k].data);
        if (k == 0)
            u = box;
        else
            u |= box;
    }
    const bool swap = !list.empty() && list.back().swap;

    tagCUTOUTPARA para{};
    para.nMaterialWidth = Trunc(page.Width());
    para.nMaterialHeight = Trunc(page.Height());
    if (swap) std::swap(para.nMaterialWidth, para.nMaterialHeight);
    para.nCopies = SHORT(copies);
    para.nCopyCols = 1;
    para.nCopyRows = 1;
    para.bBoxStarted = 1;
    para.nReserved = 1;
    if (swap) {
        para.nMinY = Trunc(u.left * rx / 25.4);
        para.nMaxY = Trunc(u.right * rx / 25.4);
        para.nMinX = Trunc(u.top * ry / 25.4);
        para.nMaxX = Trunc(u.bottom * ry / 25.4);
    } else {
        para.nMaxX = Trunc(u.right * rx / 25.4);
        para.nMaxY = Trunc(u.bottom * ry / 25.4);
    }
    SetDeviceField(device, kDevCloseAdd, 0);
    SetDeviceField(device, kDevCornerAdd, 0);

    // The whole temporary folder, however long.
    const DWORD need = GetTempPath(0, nullptr);
    std::string folder(need ? need : 1, '\0');
    if (!need || GetTempPath(need, folder.data()) == 0) CFileException::ThrowErrno(ENOENT);
    folder.resize(std::strlen(folder.c_str()));
    char name[MAX_PATH];
    if (GetTempFileName(folder.c_str(), "kz6", 0, name) == 0) CFileException::ThrowErrno(ENAMETOOLONG);
    CFile file;
    CFileException error;
    if (!file.Open(name, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary, &error)) {
        CFile::Remove(name);
        throw CFileException(error.m_cause, error.m_lOsError, name);
    }
    try {
        file.Write(&port, kPortRecordSize);
        file.Write(&device, kDeviceRecordSize);
        file.Write(&para, sizeof(tagCUTOUTPARA));

        CCutStartPointCollect starts;
        starts.RemoveAll();
        starts.SetOutputSort(0);

        const double pageHeight = page.Height();
        // The band and the pass that defined it (always taken by it).
        double top = 0, bottom = 0;
        size_t definer = list.size();
        auto defineBand = [&](size_t k) {
            top = list[k].Box().top;
            bottom = list[k].Box().bottom;
            definer = k;
        };
        if (!list.empty() && list[0].HasPass())
            defineBand(0);
        else
            definer = list.size();
        for (;;) {
            if (definer == list.size()) {
                // The record whose current box is highest, the first on ties.
                for (size_t k = 0; k < list.size(); ++k)
                    if (list[k].HasPass() && (definer == list.size() || list[k].Box().top < top)) {
                        definer = k;
                        top = list[k].Box().top;
                    }
                if (definer == list.size()) break;
                defineBand(definer);
            }
            bool wrote = false;
            for (size_t k = 0; k < list.size(); ++k) {
                JobRecord& r = list[k];
                if (!r.HasPass()) continue;
                const double m = (r.Box().top + r.Box().bottom) / 2;
                if (k != definer && !(top - kBandSlack < m && m < bottom - kBandSlack)) continue;
                WritePass(file, starts, r, rx, ry, pageHeight);
                ++r.current;
                if (k == definer) definer = list.size() + 1; // taken; the band stays
                wrote = true;
            }
            if (!wrote) definer = list.size();
        }

        para.nStartTableOffset = int32_t(file.GetLength());
        file.SeekToEnd();
        starts.WriteToTempFile(file);
        para.nMinX = 0;
        para.nMinY = 0;
        file.Seek(kJobRecordAt, CFile::begin);
        file.Write(&para, sizeof(tagCUTOUTPARA));
        file.Close();
    } catch (...) {
        // Nothing half-written is handed on.
        file.Abort();
        try {
            CFile::Remove(name);
        } catch (...) {
        }
        throw;
    }
    files.Add(CString(name));
}

// Records, settings and file reading shared by the engraving output tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "drawbook/output/gravefilepara.h"
#include "drawbook/output/gravemanager.h"
#include "geombase/matric.h"
#include "platform/base/file.h"

namespace outtest {

// Fields not set here stay value-initialised, so a record never carries leftover memory into a
// test.
inline tagGRAVEFILEPARA Settings(int format, int decimals = 3) {
    tagGRAVEFILEPARA p{};
    p.nFileFormat = format;
    p.nDecimals = decimals;
    p.dLiftHeight = 5;
    p.rcWork = {0, 100, 0, 50};
    p.dCurveTolerance = 0.05;
    return p;
}

// An engraver record of point paths, each path with its pass key.
inline tagGRAVEDATA* PointRecord(const std::vector<std::vector<C3DDPoint>>& paths,
                                 const std::vector<int>& keys, double depth, int knife = 0) {
    // The record leaves here as a raw pointer, so whoever receives it is responsible for its
    // lifetime.
    auto* d = new tagGRAVEDATA;
    d->nOutputKind = 1;
    d->style.SetOutputKind(1);
    d->dDepth = depth;
    d->nKnifeIndex = knife;
    // Paths are flattened into one point array: paths of 3 and 2 points give five points and the
    // counts 3 and 2. There must be a key for each path, since keys is indexed by path.
    for (size_t k = 0; k < paths.size(); ++k) {
        for (const C3DDPoint& p : paths[k])
            d->arrPoint.Add(p);
        d->arrPointCount.Add(DWORD(paths[k].size()));
        d->arrPassKey.Add(WORD(keys[k]));
    }
    return d;
}

inline std::string Bytes(CFile& file) {
    std::string s(size_t(file.GetLength()), '\0');
    // Writing leaves the position at the end, so without this the read would start past the data.
    file.SeekToBegin();
    if (!s.empty()) file.Read(s.data(), UINT(s.size()));
    return s;
}

// Splits at CR LF pairs only, and a closing pair adds no empty last line: "a\r\n\r\nb\r\n" gives
// "a", "" and "b".
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// The text file the manager writes for the elements.
inline std::string WriteText(CGraveManager& m, std::vector<int> ids, tagGRAVEFILEPARA para, int knife = -1,
                             CMatric matrix = CMatric()) {
    CWordArray list;
    for (int id : ids)
        list.Add(WORD(id));
    CMemFile file;
    m.WriteGraveTXTFile(file, list, para, matrix, knife);
    return Bytes(file);
}

// A command's standard output; empty when it cannot run.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
    // If the pipe can't be opened, status keeps the value the caller gave it.
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

inline bool HasProgram(const char* name) {
    // The shell prints a path or name only for a command it finds, so any output means yes.
    return RunCommand(std::string("command -v ") + name + " 2>/dev/null").size() > 0;
}

inline std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, and the process id keeps test programs running side by side
    // apart.
    return std::string(dir && *dir ? dir : "/tmp") + "/outfiles_" + std::to_string(::getpid()) + "_" + name;
}

// Binary mode keeps the bytes exact, and an existing file is replaced.
inline void SaveFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace outtest

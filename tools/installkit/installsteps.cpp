/*
 * Carries out the installation from the setup folder into the target: programs, fonts, help files,
 * libraries with their index, and the INI paths. Each copying step adds up its bytes beforehand,
 * reports to the InstallUi as it goes and returns whether it succeeded. CheckInstallation has to
 * run first, because it makes the prog and quocarve folders that later steps write into. Libraries
 * differ from the other steps in that a failed copy is put to the operator.
 */
#include "tools/installkit/installsteps.h"

#include <string>

#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/ui/msgbox.h"
#include "tools/installkit/installpaths.h"

namespace installkit {

namespace {

struct FolderFile {
    CString name;
    ULONGLONG size = 0;
};

// The files of a folder in the order the search gives them, without "." and ".." and without
// sub-folders.
std::vector<FolderFile> FilesOf(const CString& folder) {
    std::vector<FolderFile> files;
    CFileFind find;
    BOOL more = find.FindFile(JoinPath(folder, "*.*"));
    while (more) {
        // FindNextFile loads the entry to be read and returns FALSE on the last one, which is
        // still valid. The entry is therefore used after the call, and more is tested only on the
        // next round.
        more = find.FindNextFile();
        if (find.IsDots() || find.IsDirectory()) continue;
        files.push_back({find.GetFileName(), find.GetLength()});
    }
    return files;
}

ULONGLONG TotalOf(const std::vector<FolderFile>& files) {
    ULONGLONG total = 0;
    for (const FolderFile& f : files)
        total += f.size;
    return total;
}

// Copied bytes as a share of the step's bytes; a step of no bytes is done at once.
int Percent(ULONGLONG copied, ULONGLONG total) {
    if (total == 0) return 100;
    if (copied >= total) return 100;
    // The product is formed in 128 bits because copied * 100 can exceed 64 bits. The division
    // rounds down, so 999 of 1000 bytes give 99 and 100 appears only at the end.
    return int(static_cast<unsigned __int128>(copied) * 100 / total);
}

// One file: its name told, the target's attributes cleared when it exists, a copy that replaces
// it, and the attributes of the new file cleared too.
bool CopyOne(const CString& source, const CString& target, const CString& name, InstallUi& ui) {
    ui.Copying(name);
    // CopyFile fails on a read-only target, so its attributes are cleared first. It also carries
    // the source's attributes over, so they are cleared again after the copy, or files from a
    // read-only source would stay read-only.
    if (::GetFileAttributes(target) != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributes(target, FILE_ATTRIBUTE_NORMAL);
    if (!::CopyFile(source, target, FALSE)) return false;
    ::SetFileAttributes(target, FILE_ATTRIBUTE_NORMAL);
    return true;
}

bool MakeFolder(const CString& path) {
    // The second look accepts a folder that came into being between the first look and the failed
    // creation. CreateDirectory makes only the last level, so callers must make parent folders
    // first.
    return IsFolder(path) || ::CreateDirectory(path, nullptr) || IsFolder(path);
}

// Copies every file of a source folder into a target folder; a failed copy shows the source path
// and ends the step.
bool CopyFolderFiles(const CString& source, const CString& target, InstallUi& ui) {
    const std::vector<FolderFile> files = FilesOf(source);
    const ULONGLONG total = TotalOf(files);
    ULONGLONG copied = 0;
    ui.Progress(0);
    for (const FolderFile& f : files) {
        const CString from = JoinPath(source, f.name);
        if (!CopyOne(from, JoinPath(target, f.name), f.name, ui)) {
            ui.CopyFailed(from);
            return false;
        }
        // The size counts only after a successful copy. If all files are empty the total is 0, and
        // Percent reports 100 after each.
        copied += f.size;
        ui.Progress(Percent(copied, total));
    }
    return true;
}

} // namespace

bool CheckInstallation(const CString& target) {
    if (target.IsEmpty() || !IsFolder(target)) return false;
    for (const char* sub : {"prog", "quocarve"})
        MakeFolder(JoinPath(target, sub));
    return !ExistingIniFiles(target).empty();
}

// Copies only the files directly in prog; its help folders are left to CopyHelpFiles. The target's
// prog folder is not made here.
bool CopyProgramFiles(const InstallFolders& f, InstallUi& ui) {
    const CString source = JoinPath(f.setup, "prog");
    if (!IsFolder(source)) return false;
    return CopyFolderFiles(source, JoinPath(f.target, "prog"), ui);
}

bool CopyFonts(const InstallFolders& f, InstallUi& ui) {
    const CString source = JoinPath(f.setup, "font");
    if (!IsFolder(source)) return false;
    const CString target = JoinPath(f.target, "font");
    if (!MakeFolder(target)) return false;
    // Sub-folders are left out: a folder cannot be copied as a file.
    return CopyFolderFiles(source, target, ui);
}

bool CopyHelpFiles(const InstallFolders& f, InstallUi& ui) {
    const CString prog = JoinPath(f.target, "prog"), carve = JoinPath(f.target, "quocarve");
    // Each list names a parent before its children, since MakeFolder creates one level at a time.
    for (const CString& root : {prog, carve})
        for (const CString& folder : {root, JoinPath(root, "help"), JoinPath(root, "help\\helpbmp"),
                                      JoinPath(root, "help\\HelpFile")})
            if (!MakeFolder(folder)) return false;
    const CString sourceProg = JoinPath(f.setup, "prog");
    for (const char* sub : {"help", "help\\HelpFile", "help\\helpbmp"}) {
        const CString source = JoinPath(sourceProg, sub);
        const std::vector<FolderFile> files = FilesOf(source);
        const ULONGLONG total = TotalOf(files);
        ULONGLONG copied = 0;
        ui.Progress(0);
        bool failed = false;
        // Every file goes to both roots but counts once, as the total does. A sub-folder without
        // files in the source just passes through, and a failure in one does not keep the next
        // from being tried.
        for (const FolderFile& file : files) {
            for (const CString& root : {prog, carve}) {
                const CString to = JoinPath(JoinPath(root, sub), file.name);
                if (!CopyOne(JoinPath(source, file.name), to, file.name, ui)) {
                    ui.CopyFailed(to);
                    failed = true;
                    // This leaves only the loop over the two roots; the flag ends the loop over
                    // the files.
                    break;
                }
            }
            if (failed) break; // the rest of this sub-folder is left; the step still counts as done
            copied += file.size;
            ui.Progress(Percent(copied, total));
        }
    }
    return true;
}

// The checks go in and come out: an unchecked library whose file is already in the target is
// switched on, so that the new index still lists it. Returning false before the index is written
// leaves the old index files as they were.
bool CopyLibraries(const InstallFolders& f, std::vector<bool>& checked, InstallUi& ui) {
    std::vector<LibraryEntry> kept;
    if (!ReadKeptLibraries(f.setup, kept)) return false;
    // Gives each kept library a check, so the loops below can index both vectors alike; added ones
    // are off.
    checked.resize(kept.size(), false);
    const CString target = JoinPath(f.target, "newtuku");
    if (!MakeFolder(target)) return false;
    const CString source = JoinPath(f.setup, "newtuku");
    ULONGLONG total = 0, copied = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        if (checked[i]) total += kept[i].size;
    ui.Progress(0);
    for (size_t i = 0; i < kept.size(); ++i) {
        const CString to = JoinPath(target, kept[i].file);
        if (!checked[i]) {
            if (IsFile(to)) checked[i] = true;
            continue;
        }
        const CString from = JoinPath(source, kept[i].file);
        // Retry repeats the copy as often as the operator asks. After Ignore the size is still
        // added, so the progress reaches 100 at the end.
        while (!CopyOne(from, to, kept[i].file, ui)) {
            const int answer = ui.AskLibraryFailed(from);
            if (answer == IDIGNORE) break;
            if (answer != IDRETRY) return false; // Abort, or the box closed: no index is written
        }
        copied += kept[i].size;
        ui.Progress(total ? int(double(copied) / double(total) * 100.0) : 100);
    }
    // Built after the loop, because the loop may have switched checks on.
    std::vector<LibraryPair> pairs;
    for (size_t i = 0; i < kept.size(); ++i)
        if (checked[i]) pairs.push_back({kept[i].name, kept[i].file});
    bool ok = WriteIndexFile(JoinPath(JoinPath(f.target, "prog"), "newtuku.idx"), pairs);
    const CString carve = JoinPath(f.target, "quocarve");
    // The write stands before && so that the second index is written even if the first one failed.
    if (IsFolder(carve)) ok = WriteIndexFile(JoinPath(carve, "newtuku.idx"), pairs) && ok;
    return ok;
}

// Gives no, one or two paths, with the one in prog first.
std::vector<CString> ExistingIniFiles(const CString& target) {
    std::vector<CString> files;
    for (const char* sub : {"prog", "quocarve"}) {
        const CString ini = JoinPath(JoinPath(target, sub), "quorel6.ini");
        if (IsFile(ini)) files.push_back(ini);
    }
    return files;
}

void WriteIniKeys(const CString& target) {
    struct Key {
        const char* section;
        const char* key;
        const char* sub; // T + sub; nullptr: the INI file's own picture
    };
    // With the target d:\q, NEWTUKU gets d:\q\newtuku in both INI files, while FACE gets
    // d:\q\prog\quorel6.bmp in one and d:\q\quocarve\quorel6.bmp in the other.
    static const Key kKeys[] = {
        {"COMPLEX CHINESE2", "PATH", "\\font"},
        {"SIMPLE CHINESE2", "PATH", "\\font"},
        {"COMPLEX CHINESE1", "PATH", "\\font"},
        {"SIMPLE CHINESE1", "PATH", "\\font"},
        {"OLD 5.0 FONT", "PATH", "\\font"},
        {"HX98 COMPLEX", "PATH", "\\font"},
        {"HX98 SIMPLE", "PATH", "\\font"},
        {"hx single", "PATH", "\\font"},
        {"hx english single", "PATH", "\\font"},
        {"hx transsingle", "PATH", "\\font"},
        {"hx98 SPECIAL", "PATH", "\\special"},
        {"HX 98 TUKU", "PATH", "\\lib"},
        {"GUO BIAO TUKU", "PATH", "\\lib"},
        {"QUOREL4 TUKU", "PATH", "\\lib"},
        {"NEW TUKU", "PATH", "\\lib"},
        {"FACE", "NAME", nullptr},
        {"HX98 ENGLISH", "PATH", "\\ASC"},
        {"ENGLISH1", "PATH", "\\ASC"},
        {"ENGLISH2", "PATH", "\\ASC"},
        {"NEWTUKU", "PATH", "\\newtuku"},
        {"USER DEF MAPLIB", "PATH", "\\userlib"},
    };
    for (const char* sub : {"prog", "quocarve"}) {
        const CString folder = JoinPath(target, sub);
        const CString ini = JoinPath(folder, "quorel6.ini");
        // WritePrivateProfileString would create a missing file, so a folder without an INI file
        // is passed over.
        if (!IsFile(ini)) continue;
        for (const Key& k : kKeys) {
            const CString value = k.sub ? target + k.sub : folder + "\\quorel6.bmp";
            ::WritePrivateProfileString(k.section, k.key, value, ini);
        }
    }
}

} // namespace installkit

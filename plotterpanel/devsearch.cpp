/*
 * Finds controllers in two places, on USB through a ControllerLibrary and as marker files on
 * mounted volumes, and joins them into one list of paths with the USB devices first. The entry
 * functions show that list in CDlgDevList, whose timer opens the devices one after another,
 * queries each and adds a row. The index of a path is also its row and its place in the caller's
 * reports, so the order must not change while the dialog runs. A caller that passes reports calls
 * EnumUSBDevNumbers first, as its count limits the list.
 */
#include "plotterpanel/devsearch.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/base/inifile.h"
#include "platform/devices/drives.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/tickcount.h"
#include "plotterpanel/resource.h"

namespace plotterpanel {

namespace {

constexpr int kMaxUsbDevices = 128;
constexpr const char* kSection = "Controller";

ControllerLibrary* g_library = nullptr;
std::string g_mountTable = "/proc/self/mounts";
// EnumSlctUSBDevice uses it as the number of entries that the caller's reports array can take.
int g_lastCount = 0; // the last count of EnumUSBDevNumbers

// A library set from outside wins. The system one is built at the first call that needs it, so it
// is never created while a replacement is in place.
ControllerLibrary& Library() {
    if (g_library) return *g_library;
    static UsbControllerLibrary system(platform::usb::SystemBackend(), platform::usb::DefaultSettingsFile());
    return system;
}

std::optional<uint32_t> ReservedSerial() {
    char text[64] = {};
    GetPrivateProfileString(kSection, "ReservedVolumeSerial", "", text, sizeof text,
                            platform::usb::DefaultSettingsFile().c_str());
    // An empty setting means that no volume is reserved.
    if (!*text) return std::nullopt;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 0);
    // The whole text must be a number of at most 32 bits. Base 0 allows a prefix, so 0x1A is 26,
    // while 12ab is refused for the letters left over.
    if (end == text || *end || v > 0xFFFFFFFFull) return std::nullopt;
    return uint32_t(v);
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper((unsigned char)c));
    return s;
}

} // namespace

UsbControllerLibrary::UsbControllerLibrary(platform::usb::Backend& backend, std::string settingsFile)
    : m_backend(backend), m_settingsFile(std::move(settingsFile)) {}

platform::usb::FamilyConfig UsbControllerLibrary::Family() const {
    return platform::usb::LoadFamilyConfig(m_settingsFile, kSection);
}

// Works in two calls: with paths null it counts the devices and remembers the count, and with a
// buffer it fills at most that many slots of kDevicePathSize bytes. The class must match
// kControllerGuid, otherwise the result is 0.
int UsbControllerLibrary::EnumUsbDevice(const GUID* cls, char* paths) {
    if (!cls || std::memcmp(cls, &kControllerGuid, sizeof(GUID)) != 0) return 0;
    const auto family = Family();
    if (!family.Configured()) {
        if (!paths) m_lastCount = 0;
        return 0;
    }
    std::vector<std::string> found = m_backend.Enumerate(family);
    if (found.size() > size_t(kMaxUsbDevices)) found.resize(kMaxUsbDevices);
    if (!paths) {
        m_lastCount = int(found.size());
        return m_lastCount;
    }
    // A device plugged in between the two calls must not run past the buffer: counted 2, now found
    // 3, gives 2 slots.
    const int n = std::min(int(found.size()), m_lastCount);
    for (int i = 0; i < n; ++i) {
        char* slot = paths + size_t(i) * kDevicePathSize;
        // Clearing the slot and copying at most one byte less than its size keeps every path
        // zero-ended, with a longer one cut.
        std::memset(slot, 0, kDevicePathSize);
        std::memcpy(slot, found[size_t(i)].data(),
                    std::min<size_t>(found[size_t(i)].size(), kDevicePathSize - 1));
    }
    return n;
}

// The data must begin with VRG, the file's own name in capitals and a zero byte. For a.vrg that is
// VRGA.VRG and the zero, 9 bytes in all; anything after them is ignored.
bool IsVrgMarker(const uint8_t* data, size_t size, const std::string& fileName) {
    const std::string want = "VRG" + Upper(fileName);
    if (!data || size < want.size() + 1) return false;
    return std::memcmp(data, want.data(), want.size()) == 0 && data[want.size()] == 0;
}

bool IsVrgMarkerFile(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    // The limit of 255 keeps the read below within head, which has room for the prefix, the name
    // and the zero.
    if (name.empty() || name.size() > 255) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    uint8_t head[3 + 255 + 1] = {};
    in.read(reinterpret_cast<char*>(head), std::streamsize(3 + name.size() + 1));
    // A file shorter than the marker gives a smaller gcount and is refused by the size check in
    // IsVrgMarker.
    return IsVrgMarker(head, size_t(in.gcount()), name);
}

void SetDeviceSearchLibrary(ControllerLibrary* library) {
    g_library = library;
}

void SetDeviceSearchMountTable(const std::string& mountTable) {
    g_mountTable = mountTable;
}

std::vector<std::string> FindDriveMarkers() {
    std::vector<std::string> out;
    const auto reserved = ReservedSerial();
    for (const auto& v : platform::drives::MountedVolumes(g_mountTable)) {
        if (reserved && v.serial == *reserved) continue;
        std::error_code ec;
        std::vector<std::string> here;
        // With the error code, a mount point that cannot be opened gives an empty loop and the
        // search goes on with the next volume.
        for (const auto& e : std::filesystem::directory_iterator(v.mountPoint, ec)) {
            const std::string name = e.path().filename().string();
            // The length is tested first, because size() - 4 would wrap around for a shorter name.
            if (name.size() < 4 || Upper(name.substr(name.size() - 4)) != ".VRG") continue;
            std::error_code ec2;
            if (!e.is_regular_file(ec2)) continue;
            const std::string full = e.path().string();
            // A path that would not fit a slot with its zero is left out, since a cut one would
            // name another file.
            if (full.size() < size_t(kDevicePathSize) && IsVrgMarkerFile(full)) here.push_back(full);
        }
        // The order of a directory listing is not defined, so the markers of each volume are
        // sorted; the volumes keep the order of the mount table.
        std::sort(here.begin(), here.end());
        out.insert(out.end(), here.begin(), here.end());
    }
    return out;
}

} // namespace plotterpanel

using namespace plotterpanel;

namespace {

int UsbCount() {
    // A negative answer from the library counts as no device.
    return std::max(0, Library().EnumUsbDevice(&kControllerGuid, nullptr));
}

// The USB paths (at most count of them) followed by the markers.
std::vector<std::string> DevicePaths(int usbCount, bool withMarkers) {
    std::vector<std::string> paths;
    if (usbCount > 0) {
        std::vector<char> buf(size_t(usbCount) * kDevicePathSize, 0);
        // The library may report another number than before, so the result is held between 0 and
        // the slots that the buffer has.
        const int filled = std::clamp(Library().EnumUsbDevice(&kControllerGuid, buf.data()), 0, usbCount);
        for (int i = 0; i < filled; ++i)
            paths.emplace_back(buf.data() + size_t(i) * kDevicePathSize,
                               strnlen(buf.data() + size_t(i) * kDevicePathSize, kDevicePathSize));
    }
    if (withMarkers)
        for (const auto& m : FindDriveMarkers())
            paths.push_back(m);
    return paths;
}

CString Str(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// Passes the path in a zeroed array of kDevicePathSize bytes, so the connection receives a
// full-size, zero-ended slot whatever the length of the path.
void SetPath(CUSBDevCnnt* c, const std::string& path) {
    char slot[kDevicePathSize] = {};
    std::memcpy(slot, path.data(), std::min<size_t>(path.size(), kDevicePathSize - 1));
    c->SetNewDeviceName(slot);
}

} // namespace

int EnumUSBDevNumbers() {
    g_lastCount = UsbCount() + int(FindDriveMarkers().size());
    return g_lastCount;
}

// Returns the chosen index, or -1 when the dialog is cancelled. The chosen path is left in the
// connection but the device is closed, so the caller has to open it.
int EnumSlctUSBDevice(HWND owner, CUSBDevCnnt* connection, tagUSBDEVREPORTPARA* reports) {
    if (!connection) return 0;
    connection->CloseUSBDevice();
    std::vector<std::string> paths = DevicePaths(UsbCount(), true);
    // The devices are searched again here, and more may have appeared since the count. The extra
    // ones are dropped, because the dialog writes one report for each path.
    if (reports && paths.size() > size_t(std::max(0, g_lastCount)))
        paths.resize(size_t(std::max(0, g_lastCount)));
    if (paths.empty()) return 0;
    CDlgDevList dlg(paths, reports, connection, CWnd::FromHandle(owner));
    const INT_PTR result = dlg.DoModal();
    connection->CloseUSBDevice(); // at most one device was open, and none stays open
    if (result != IDOK) return -1;
    if (dlg.m_nChosen >= 0 && dlg.m_nChosen < int(paths.size()))
        SetPath(connection, paths[size_t(dlg.m_nChosen)]);
    return dlg.m_nChosen;
}

// Unlike EnumSlctUSBDevice it offers USB devices only, without the markers, and returns 1 with the
// chosen device's path set and an open requested. Cancelling gives 0.
int SlctUSBDevice(HWND owner, CUSBDevCnnt* connection) {
    if (!connection) return 0;
    connection->CloseUSBDevice();
    const std::vector<std::string> paths = DevicePaths(UsbCount(), false);
    if (paths.empty()) return 0;
    CDlgDevList dlg(paths, nullptr, connection, CWnd::FromHandle(owner));
    if (dlg.DoModal() != IDOK || dlg.m_nChosen < 0 || dlg.m_nChosen >= int(paths.size())) return 0;
    SetPath(connection, paths[size_t(dlg.m_nChosen)]);
    // The dialog may have left another device open or its own query unfinished, so the chosen path
    // is set first and the connection opened again for it.
    connection->OpenUSBDevice(owner, 1);
    connection->InitDevPara();
    return 1;
}

CString GetUSBDeviceTypeName(int kind, int connection) {
    CString s;
    // Kinds 0 to 5 map to string ids 53015 to 53020, so kind 3 uses 53018. Any other kind leaves
    // the name empty and only the connection in brackets is shown.
    if (kind >= 0 && kind <= 5) s = Str(UINT(53015 + kind));
    return s + "(" + Str(connection == 2 ? 53044 : 53043) + ")";
}

// ---- The device list ----------------------------------------------------------------------------

namespace {
constexpr UINT_PTR kTimer = 1;
constexpr int IDC_DL_LIST = 1000, IDC_DL_STATUS = 1030;
} // namespace

BEGIN_MESSAGE_MAP(CDlgDevList, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgDevList::CDlgDevList(const std::vector<std::string>& paths, tagUSBDEVREPORTPARA* reports,
                         CUSBDevCnnt* connection, CWnd* parent)
    : CDialog(IDD_DEVLIST, parent), m_paths(paths), m_reports(reports), m_pCnnt(connection) {}

BOOL CDlgDevList::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_DL_LIST, this);
    const UINT headings[5] = {53011, 53012, 53045, 53013, 53014};
    for (int c = 0; c < 5; ++c)
        m_list.InsertColumn(c, Str(headings[c]), LVCFMT_LEFT,
                            m_list.GetStringWidth(c == 0 ? "99.ABCDEFGHIJKL" : "ABCDEFGHIJKL") + 12);
    m_startTick = GetTickCount();
    m_nTicks = 0;
    // 0 tells the first timer tick to open the first device, so the window is set up before any
    // device is touched.
    m_nNext = 0;
    SetTimer(kTimer, 100, nullptr);
    return TRUE;
}

void CDlgDevList::OnDestroy() {
    KillTimer(kTimer);
    CDialog::OnDestroy();
}

// Makes one path current and opens it, but does not query it; that is left to the next tick. The
// index must be valid for m_paths and, when given, for m_reports.
void CDlgDevList::Select(int index) {
    SetPath(m_pCnnt, m_paths[size_t(index)]);
    if (m_reports) {
        std::memset(m_reports[index].szPath, 0, sizeof m_reports[index].szPath);
        std::memcpy(m_reports[index].szPath, m_paths[size_t(index)].data(),
                    std::min<size_t>(m_paths[size_t(index)].size(), sizeof m_reports[index].szPath - 1));
    }
    m_pCnnt->OpenUSBDevice(m_hWnd, 1);
    m_pCnnt->InitDevPara();
}

// Steps through the devices with m_nNext: 0 opens the first, 1 to count means that device m_nNext
// - 1 is open and being asked, and count + 1 means finished. With two devices that all answer, the
// first tick opens device 0, the second lists it and opens device 1, and the third lists that and
// ends the search.
void CDlgDevList::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimer) return;
    ++m_nTicks;
    const int count = int(m_paths.size());
    if (m_nNext > count) return;
    if (m_nNext == 0) {
        Select(0);
        m_nNext = 1;
        return;
    }
    const int asked = m_nNext - 1;
    int kind = 0, a = 0, b = 0, c = 0;
    char name[64] = {};
    char report[64] = {};
    // Each query runs only if those before it succeeded, so at most one bit is set, and it tells
    // which step failed: 1 open, 2 authorisation, 4 user name, 8 report.
    int mask = 0;
    if (!m_pCnnt->IsDeviceOpen()) mask |= 1;
    if (!mask && !m_pCnnt->GetDeviceAuth(kind, a, b, c)) mask |= 2;
    if (!mask && !m_pCnnt->GetUserName(name)) mask |= 4;
    if (!mask && !m_pCnnt->ReportDevParas(report)) mask |= 8;
    // m_nNext stays as it is, so the same device is asked again at the next tick and the later
    // ones wait. The row count must equal the index, or row and path would no longer match.
    if (mask || m_list.GetItemCount() != asked) {
        CString text;
        // The unsigned difference stays right when the tick counter wraps around to 0.
        text.Format(Str(53021), asked + 1, int(DWORD(GetTickCount() - m_startTick)));
        CString hex;
        hex.Format("%02x", mask);
        SetDlgItemText(IDC_DL_STATUS, text + hex);
        return;
    }
    char shownName[13] = {};
    // A first byte of FF is taken as no name, and the row then shows No Name. Copying 12 of the 13
    // bytes keeps the final zero.
    if ((unsigned char)name[0] != 0xFF) std::memcpy(shownName, name, 12);
    char model[13] = {};
    std::memcpy(model, report, 12);
    uint16_t w = 0, h = 0, d = 0;
    // The sizes are 16-bit values at bytes 14, 16 and 18 of the report; memcpy reads them without
    // relying on the alignment of the buffer.
    std::memcpy(&w, report + 14, 2);
    std::memcpy(&h, report + 16, 2);
    std::memcpy(&d, report + 18, 2);
    const bool uDisk = m_pCnnt->m_bUDisk != 0;
    const int row = m_list.InsertItem(asked, *shownName ? shownName : "No Name");
    m_list.SetItemText(row, 1, model);
    m_list.SetItemText(row, 2, Str(uDisk ? 53044 : 53043));
    m_list.SetItemText(row, 3, kind >= 0 && kind <= 5 ? Str(UINT(53015 + kind)) : CString());
    CString size;
    // Only kind 0 shows a depth, for example 600X400X50 against 600X400 for the others.
    if (kind == 0)
        size.Format("%dX%dX%d", int(w), int(h), int(d));
    else
        size.Format("%dX%d", int(w), int(h));
    m_list.SetItemText(row, 4, size);
    if (m_reports) {
        tagUSBDEVREPORTPARA& r = m_reports[asked];
        // Clearing the fields first removes what the caller's array held before; szPath was
        // already filled in by Select.
        std::memset(r.szName, 0, sizeof r.szName);
        std::memcpy(r.szName, shownName, 12);
        std::memset(r.szModel, 0, sizeof r.szModel);
        std::memcpy(r.szModel, model, 12);
        r.nKind = kind;
        r.nWidth = w;
        r.nHeight = h;
        r.nDepth = d;
        r.nConnect = uDisk ? 2 : 1;
    }
    // The connection holds one device at a time, so this one is closed before Select opens the
    // next.
    m_pCnnt->CloseUSBDevice();
    if (m_nNext < count) {
        Select(m_nNext);
        ++m_nNext;
    } else {
        SetDlgItemText(IDC_DL_STATUS, Str(53022));
        // From here on the timer still fires, but OnTimer returns at once.
        m_nNext = count + 1;
    }
}

void CDlgDevList::OnOK() {
    const int marked = m_list.GetNextItem(-1, LVNI_SELECTED);
    // With no row marked the first device is taken, even if its row has not been filled in yet.
    m_nChosen = marked >= 0 ? marked : 0;
    KillTimer(kTimer);
    CDialog::OnOK();
}

BOOL CDlgDevList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
    if (info && info->hdr.idFrom == UINT_PTR(IDC_DL_LIST) && info->hdr.code == LVN_ENDLABELEDIT) {
        *pResult = 0;
        // The text is null when the user cancelled the edit, and the old name then stays.
        if (!info->item.pszText) return TRUE;
        char name[13] = {};
        // At most 12 characters go into the 13 zeroed bytes, so the name is always zero-ended.
        std::strncpy(name, info->item.pszText, 12);
        AfxMessageBox(name);
        const int row = info->item.iItem;
        if (*name && row >= 0 && row < int(m_paths.size())) {
            // The connection may still hold the device being searched, so it is closed before the
            // renamed row's path is set, and closed again after the name is written.
            m_pCnnt->CloseUSBDevice();
            SetPath(m_pCnnt, m_paths[size_t(row)]);
            m_pCnnt->OpenUSBDevice(nullptr, 1);
            m_pCnnt->SetUserName(name);
            m_pCnnt->CloseUSBDevice();
            m_list.SetItemText(row, 0, name);
        }
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

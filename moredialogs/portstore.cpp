// The port file "cutport.cfg" and the port list of the output dialogs.
#include <string>
#include <vector>

#include "moredialogs/devicestore.h"
#include "moredialogs/storefile.h"
#include "platform/devices/ports.h"
#include "platform/devices/winspool.h"

using platform::FileAccess;
using platform::FileCreate;

namespace {

constexpr size_t kActivePortAt = 60;
constexpr size_t kSlotsAt = 64;
constexpr size_t kSlotBytes = sizeof(tagCOMMPARA);
constexpr size_t kInUseAt = offsetof(tagCOMMPARA, byInUse);

CString PortFile() {
    CString file;
    GetCutterPortConfigFile(file);
    return file;
}

int SlotCount(const std::string& bytes) {
    return bytes.size() < kSlotsAt ? 0 : int((bytes.size() - kSlotsAt) / kSlotBytes);
}

size_t SlotOffset(int slot) {
    return kSlotsAt + size_t(slot) * kSlotBytes;
}

tagCOMMPARA SlotAt(const std::string& bytes, int slot) {
    tagCOMMPARA para;
    std::memcpy(&para, bytes.data() + SlotOffset(slot), sizeof para);
    return para;
}

// Port ids address slots of the file; spooler ids (bit 15) and negative ids never do.
bool IsSlotId(int id, const std::string& bytes) {
    return id >= 0 && (id & kSpoolerPortId) == 0 && id < SlotCount(bytes);
}

struct ListedPort {
    CString name;
    int kind;
    int number;
    int id;
};

// q sorts before p: a smaller kind, or for COM and LPT of the same kind a smaller port number.
bool SortsBefore(const ListedPort& q, const ListedPort& p) {
    if (q.kind != p.kind) return q.kind < p.kind;
    return q.kind <= kPortLpt && q.number < p.number;
}

// The spooler's local ports, in its order; redirected and network ports are left out, names
// trimmed. Each comes with its 1-based position in the spooler's list.
std::vector<std::pair<CString, int>> SpoolerPorts() {
    std::vector<std::pair<CString, int>> ports;
    DWORD needed = 0, count = 0;
    EnumPorts(nullptr, 2, nullptr, 0, &needed, &count);
    if (needed == 0) return ports;
    std::vector<BYTE> buffer(needed);
    if (!EnumPorts(nullptr, 2, buffer.data(), needed, &needed, &count)) return ports;
    const PORT_INFO_2* info = reinterpret_cast<const PORT_INFO_2*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (info[i].fPortType & (PORT_TYPE_REDIRECTED | PORT_TYPE_NET_ATTACHED)) continue;
        CString name(info[i].pPortName ? info[i].pPortName : "");
        name.Trim();
        if (!name.IsEmpty()) ports.emplace_back(name, int(i) + 1);
    }
    return ports;
}

} // namespace

int GetActiveComID() {
    std::string bytes;
    int32_t id = 0;
    if (!platform::ReadRecordFile(PortFile(), bytes) || !platform::GetI32(bytes, kActivePortAt, id)) return 0;
    return id;
}

void SetActiveComID(int id) {
    platform::UpdateRecordFile(PortFile(), FileCreate::No, [&](std::string& bytes, bool) {
        platform::PutI32(bytes, kActivePortAt, id);
        return true;
    });
}

void GetCommPara(int id, tagCOMMPARA& para) {
    if (id & kSpoolerPortId) return;
    std::string bytes;
    if (!platform::ReadRecordFile(PortFile(), bytes) || !IsSlotId(id, bytes)) return;
    para = SlotAt(bytes, id);
}

void SetCommPara(int id, tagCOMMPARA& para) {
    ChangeCommPara(id, para);
}

int ChangeCommPara(int id, tagCOMMPARA& para) {
    const bool ok = platform::UpdateRecordFile(PortFile(), FileCreate::No, [&](std::string& bytes, bool) {
        if (!IsSlotId(id, bytes)) return false;
        para.byInUse = 1;
        platform::PutBytes(bytes, SlotOffset(id), &para, sizeof para);
        return true;
    });
    return ok ? 1 : 0;
}

int RemoveCommPara(int id) {
    const bool ok = platform::UpdateRecordFile(PortFile(), FileCreate::No, [&](std::string& bytes, bool) {
        if (!IsSlotId(id, bytes)) return false;
        bytes[SlotOffset(id) + kInUseAt] = 0;
        return true;
    });
    return ok ? 1 : 0;
}

int AddNewCommPara(tagCOMMPARA& para) {
    const bool ok = platform::UpdateRecordFile(PortFile(), FileCreate::Yes, [&](std::string& bytes, bool) {
        if (bytes.size() < kSlotsAt) bytes.resize(kSlotsAt, '\0');
        const int slots = SlotCount(bytes);
        int slot = 0;
        while (slot < slots && bytes[SlotOffset(slot) + kInUseAt] != 0)
            ++slot;
        if (slot >= kSpoolerPortId) return false; // the id would look like a spooler port
        para.byInUse = 1;
        platform::PutBytes(bytes, SlotOffset(slot), &para, sizeof para);
        return true;
    });
    return ok ? 1 : 0;
}

int GetAllCommPortNameID(CStringArray& names, CWordArray& ids) {
    std::string bytes;
    if (!platform::ReadRecordFile(PortFile(), bytes, FileAccess::ReadWrite)) return 0;

    std::vector<ListedPort> list;
    int largest = -1;
    const int slots = SlotCount(bytes);
    for (int slot = 0; slot < slots && slot < kSpoolerPortId; ++slot) {
        const tagCOMMPARA para = SlotAt(bytes, slot);
        if (para.byInUse == 0) continue;
        const CString name = para.GetName();
        // COM and LPT only while the port can be opened; the port layer opens nothing for a
        // name that is not COMn or LPTn.
        if (para.byPortKind < kPortFile && !platform::devices::IsPortAvailable(name)) continue;
        list.push_back({name, para.byPortKind, para.byPortNo, slot});
        largest = slot;
    }

    int next = largest + 1 > 0 ? largest + 1 : 1;
    for (const auto& [name, position] : SpoolerPorts()) {
        if (name.Find("COM") >= 0 || name.Find("LPT") >= 0 || name.Find("FILE") >= 0) continue;
        if (next > 0x7FFF) break; // ids are 16-bit words with bit 15 set
        list.push_back({name, kPortUsb, position, kSpoolerPortId + next});
        ++next;
    }

    // Exchange sort: every later entry that sorts before position p is swapped into p at once.
    for (size_t p = 0; p < list.size(); ++p)
        for (size_t q = p + 1; q < list.size(); ++q)
            if (SortsBefore(list[q], list[p])) std::swap(list[p], list[q]);

    for (const ListedPort& port : list) {
        names.Add(port.name);
        ids.Add(WORD(port.id));
    }
    return int(names.GetSize());
}

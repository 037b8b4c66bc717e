/*
 * Exercises the port store through its public functions and checks the bytes they leave in
 * cutport.cfg: a 64-byte header followed by 32-byte slots, where a port's id is its slot index.
 * Port builds a record as the struct the store takes, PortBytes builds the same record by hand,
 * and the tests compare the two through the file. The PortStore fixture first points CUPS at a
 * socket without a scheduler, so listings hold just the file's ports until a test redirects CUPS
 * to its own scheduler. Serial and parallel entries need a device that opens, which Pty provides
 * once its path is registered for the port name.
 */
#include <cups/cups.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moredialogs/devicestore.h"
#include "moredialogs/tests/storefolder.h"
#include "platform/base/fd.h"
#include "platform/devices/ports.h"
#include "platform/devices/tests/cupsharness.h"

namespace {

// A pseudo-terminal standing in for a serial or parallel port: the far end of the pair is the
// port's device.
class Pty {
public:
    // The path stays empty if a step fails, so tests can check Path() before using the pair.
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    Pty() {
        m_master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        // The far end can be opened after grantpt and unlockpt have both succeeded. ptsname may
        // reuse its buffer on the next call, so the name is copied into m_path at once.
        if (m_master && ::grantpt(m_master.get()) == 0 && ::unlockpt(m_master.get()) == 0)
            if (const char* name = ::ptsname(m_master.get())) m_path = name;
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    const std::string& Path() const { return m_path; }
    // Another program holds the port: it keeps the device open and locked.
    bool Hold() {
        // An flock lock belongs to the open file description, so it conflicts with a separate open
        // even inside the same process. That lets one test play both the other program and the
        // store. The lock lasts until m_holder closes.
        m_holder = platform::OpenFile(m_path, O_RDWR | O_NONBLOCK, false);
        return m_holder && ::flock(m_holder.get(), LOCK_EX | LOCK_NB) == 0;
    }

private:
    // Kept open for the object's whole life: closing it would hang up the far end.
    platform::UniqueFd m_master;
    platform::UniqueFd m_holder;
    std::string m_path;
};

// Port record bytes at the offsets of the layout.
std::string PortBytes(uint8_t number, uint8_t kind, const std::string& name, uint8_t inUse = 1) {
    // Bytes not set below stay zero, so a comparison also proves that the store writes zeros
    // there.
    std::string r(32, '\0');
    r[0] = char(number);
    r[1] = 8;
    r[3] = 2;
    r[5] = char(kind);
    // The baud rate is stored low byte first: 9600 is 0x2580, so byte 6 is 0x80 and byte 7 is
    // 0x25.
    r[6] = char(9600 & 0xFF);
    r[7] = char(9600 >> 8);
    r[8] = char(inUse);
    PutText(r, 16, name);
    // Brings the record to exactly 32 bytes whatever the name did to its length, so that joined
    // records stay on slot boundaries.
    r.resize(32);
    return r;
}

// Carries the same values as PortBytes, except that byInUse stays 0. The file images expect 1
// there, so matching them shows that the store sets the flag itself.
tagCOMMPARA Port(uint8_t number, uint8_t kind, const char* name) {
    tagCOMMPARA p{};
    p.byPortNo = number;
    p.byDataBits = 8;
    p.byParity = 2;
    p.byPortKind = kind;
    p.wBaudRate = 9600;
    EXPECT_TRUE(p.SetName(name));
    return p;
}

class PortStore : public StoreFolder {
protected:
    // The socket path lies in the test's own folder, and CUPS takes a server name that starts with
    // a slash as a local socket.
    void SetUp() override {
        StoreFolder::SetUp();
        // No print spooler unless a test starts one.
        cupsSetServer((dir.Path() + "/no-scheduler.sock").c_str());
    }
    // The device paths and the CUPS server are set through free functions and would outlast the
    // fixture, so both are reset here.
    void TearDown() override {
        platform::devices::ClearPortDevicePaths();
        cupsSetServer(nullptr);
        StoreFolder::TearDown();
    }
    std::string PortFile() const { return Read(Lang("cutport.cfg")); }
    // Pairs names with ids by position, which is why the returned count and both array sizes must
    // agree. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::vector<std::pair<std::string, int>> List() {
        CStringArray names;
        CWordArray ids;
        const int n = GetAllCommPortNameID(names, ids);
        EXPECT_EQ(n, names.GetSize());
        EXPECT_EQ(ids.GetSize(), names.GetSize());
        std::vector<std::pair<std::string, int>> out;
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            out.emplace_back(Str(names[i]), ids[i]);
        return out;
    }
};

using Listed = std::vector<std::pair<std::string, int>>;

TEST_F(PortStore, AddedPortsFillSlotsAndRemovedSlotsAreReused) {
    CString name;
    GetCutterPortConfigFile(name);
    EXPECT_EQ(Str(name), dir.SuitePath("English/cutport.cfg"));

    tagCOMMPARA a = Port(0, kPortFile, "FILE"), b = Port(0, kPortUser, "USER"),
                c = Port(0, kPortFile, "FILE");
    ASSERT_EQ(AddNewCommPara(a), 1);
    ASSERT_EQ(AddNewCommPara(b), 1);
    ASSERT_EQ(AddNewCommPara(c), 1);
    // The first add creates the file, and its header is expected to be all zeros.
    std::string want(64, '\0');
    want +=
        PortBytes(0, kPortFile, "FILE") + PortBytes(0, kPortUser, "USER") + PortBytes(0, kPortFile, "FILE");
    EXPECT_EQ(PortFile(), want);
    EXPECT_EQ(List(), (Listed{{"FILE", 0}, {"FILE", 2}, {"USER", 1}})) << "ordered by kind";

    ASSERT_EQ(RemoveCommPara(1), 1);
    // Slot 1 starts at 64 + 32 = 96, so its in-use flag is byte 104. The old name and settings
    // stay in the file.
    want[64 + 32 + 8] = 0; // only the in-use flag changes
    EXPECT_EQ(PortFile(), want);
    EXPECT_EQ(List(), (Listed{{"FILE", 0}, {"FILE", 2}}));

    tagCOMMPARA d = Port(0, kPortUser, "PLOTTER");
    ASSERT_EQ(AddNewCommPara(d), 1);
    // Still three slots, 160 bytes: the add went into the freed slot 1 and did not append a
    // fourth.
    EXPECT_EQ(PortFile().size(), 64u + 3 * 32);
    EXPECT_EQ(PortFile().substr(96, 32), PortBytes(0, kPortUser, "PLOTTER"));
    EXPECT_EQ(List(), (Listed{{"FILE", 0}, {"FILE", 2}, {"PLOTTER", 1}}));

    tagCOMMPARA back{};
    GetCommPara(1, back);
    EXPECT_EQ(BytesOf(back), PortBytes(0, kPortUser, "PLOTTER"));
}

TEST_F(PortStore, ActivePortAndChangedRecords) {
    EXPECT_EQ(GetActiveComID(), 0); // no file
    SetActiveComID(5);              // nothing to write into
    EXPECT_FALSE(Exists(Lang("cutport.cfg")));
    tagCOMMPARA a = Port(0, kPortFile, "FILE");
    ASSERT_EQ(AddNewCommPara(a), 1);
    SetActiveComID(7);
    // The active id fills the last four bytes of the 64-byte header.
    EXPECT_EQ(GetI32(PortFile(), 60), 7);
    EXPECT_EQ(GetActiveComID(), 7);

    tagCOMMPARA changed = Port(3, kPortCom, "COM3");
    // Passed in as 0 to show that a successful change marks the record as in use, both in the
    // caller's struct and in the file.
    changed.byInUse = 0;
    changed.byPortID = 0x42;
    ASSERT_EQ(ChangeCommPara(0, changed), 1);
    EXPECT_EQ(+changed.byInUse, 1);
    std::string want = PortBytes(3, kPortCom, "COM3");
    want[9] = 0x42;
    EXPECT_EQ(PortFile().substr(64), want);
    tagCOMMPARA viaSet = Port(1, kPortLpt, "LPT1");
    // Replaces the whole record, so byte 9 goes from 0x42 back to 0.
    SetCommPara(0, viaSet);
    EXPECT_EQ(PortFile().substr(64), PortBytes(1, kPortLpt, "LPT1"));
}

TEST_F(PortStore, IdsOutsideTheSlotsAreRefused) {
    tagCOMMPARA a = Port(0, kPortFile, "FILE"), b = Port(0, kPortFile, "FILE");
    ASSERT_EQ(AddNewCommPara(a), 1);
    ASSERT_EQ(AddNewCommPara(b), 1);
    const std::string before = PortFile();
    tagCOMMPARA p = Port(1, kPortCom, "COM1");
    // With two slots in the file, 2 is the first id past the end. The largest id is there because
    // its byte offset, id * 32 + 64, does not fit in 32 bits.
    for (int id : {kSpoolerPortId + 1, kSpoolerPortId, -1, 2, 1000, 0x7FFFFFFF}) {
        EXPECT_EQ(ChangeCommPara(id, p), 0) << id;
        SetCommPara(id, p);
        EXPECT_EQ(RemoveCommPara(id), 0) << id;
        // Filled with recognisable values, so that a refused read which still wrote to the struct
        // would show in the byte image.
        tagCOMMPARA untouched = Port(9, kPortUser, "UNTOUCHED");
        const std::string image = BytesOf(untouched);
        GetCommPara(id, untouched);
        EXPECT_EQ(BytesOf(untouched), image) << id;
    }
    EXPECT_EQ(PortFile(), before);
    EXPECT_EQ(+p.byInUse, 0) << "a refused record is not marked";
}

TEST_F(PortStore, MissingOrShortFilesChangeNothing) {
    tagCOMMPARA p = Port(1, kPortCom, "COM1");
    EXPECT_EQ(ChangeCommPara(0, p), 0);
    EXPECT_EQ(RemoveCommPara(0), 0);
    CStringArray names;
    CWordArray ids;
    EXPECT_EQ(GetAllCommPortNameID(names, ids), 0);
    EXPECT_FALSE(Exists(Lang("cutport.cfg")));

    // A torn last slot is no slot; an add writes over it.
    std::string torn(64, '\0');
    // The file has 64 + 32 + 20 = 116 bytes: one whole slot and 20 bytes of a second. The add
    // below takes slot 1 at offset 96 and leaves 128 bytes, not 116 + 32.
    torn += PortBytes(0, kPortFile, "FILE") + PortBytes(0, kPortUser, "USER").substr(0, 20);
    Write(Lang("cutport.cfg"), torn);
    EXPECT_EQ(List(), (Listed{{"FILE", 0}}));
    tagCOMMPARA untouched = Port(9, kPortUser, "U");
    const std::string image = BytesOf(untouched);
    GetCommPara(1, untouched);
    EXPECT_EQ(BytesOf(untouched), image);
    tagCOMMPARA user = Port(0, kPortUser, "NEW");
    ASSERT_EQ(AddNewCommPara(user), 1);
    EXPECT_EQ(PortFile().size(), 128u);
    EXPECT_EQ(PortFile().substr(96), PortBytes(0, kPortUser, "NEW"));

    // A file shorter than its header holds no slots and no active port.
    Write(Lang("cutport.cfg"), std::string(10, '\x01'));
    // The active id would sit at offset 60, beyond these 10 bytes, so the result is 0 and not a
    // value made of the 0x01 filler.
    EXPECT_EQ(GetActiveComID(), 0);
    EXPECT_EQ(List(), Listed{});
}

TEST_F(PortStore, AddsStopBeforeSlotIdsReachTheSpoolerBit) {
    // Slot 0x8000 would carry the spooler bit: 0x8000 live slots take no more.
    std::string file(64, '\0');
    const std::string live = PortBytes(0, kPortFile, "FILE");
    file.reserve(64 + 0x8000 * 32);
    for (int i = 0; i < 0x8000; ++i)
        file += live;
    Write(Lang("cutport.cfg"), file);
    tagCOMMPARA p = Port(0, kPortUser, "USER");
    EXPECT_EQ(AddNewCommPara(p), 0);
    // Compared with == inside EXPECT_TRUE so that a failure does not print two images of about a
    // megabyte.
    EXPECT_TRUE(PortFile() == file);
    // With slot 0x7FFF free it is the one filled.
    file[64 + 0x7FFF * 32 + 8] = 0;
    Write(Lang("cutport.cfg"), file);
    EXPECT_EQ(AddNewCommPara(p), 1);
    // Slot 0x7FFF is the last one, so the rest of the file from its offset is exactly one record.
    EXPECT_EQ(PortFile().substr(64 + 0x7FFF * 32), PortBytes(0, kPortUser, "USER"));
    EXPECT_EQ(PortFile().size(), file.size());
}

TEST_F(PortStore, PortNamesFitTheirField) {
    tagCOMMPARA p{};
    EXPECT_TRUE(p.SetName("ABCDEFGHIJKLMNO")); // 15 characters
    EXPECT_EQ(p.szPortName[14], 'O');
    EXPECT_EQ(p.szPortName[15], 0);
    // A 16th character would leave no room for the NUL. The refused call keeps the earlier name,
    // as the next check shows.
    EXPECT_FALSE(p.SetName("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(Str(p.GetName()), "ABCDEFGHIJKLMNO");
    ASSERT_EQ(AddNewCommPara(p), 1);
    // Byte 95 is the last byte of both the name field and slot 0, and it holds the NUL.
    EXPECT_EQ(PortFile()[64 + 31], '\0');
    EXPECT_EQ(PortFile().substr(64 + 16, 15), "ABCDEFGHIJKLMNO");
    // A name read from a file without its NUL ends at the field's end.
    std::string file(64, '\0');
    std::string unterminated = PortBytes(0, kPortUser, "");
    std::memset(unterminated.data() + 16, 'Z', 16);
    Write(Lang("cutport.cfg"), file + unterminated);
    EXPECT_EQ(List(), (Listed{{std::string(16, 'Z'), 0}}));
}

TEST_F(PortStore, SerialAndParallelPortsAreListedWhileTheyCanBeOpened) {
    Pty com1, com2, lpt1;
    ASSERT_FALSE(com1.Path().empty());
    ASSERT_FALSE(lpt1.Path().empty());
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", com1.Path().c_str()));
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM2", com2.Path().c_str()));
    ASSERT_TRUE(platform::devices::SetPortDevicePath("LPT1", lpt1.Path().c_str()));
    // The name is mapped, but to a path that does not exist, so opening it fails.
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM4", (dir.Path() + "/no-such-tty").c_str()));
    std::string file(64, '\0');
    file += PortBytes(1, kPortCom, "COM1");    // 0
    file += PortBytes(2, kPortCom, "COM2");    // 1: held by another program
    file += PortBytes(4, kPortCom, "COM4");    // 2: no device
    file += PortBytes(1, kPortLpt, "LPT1");    // 3
    file += PortBytes(0, kPortFile, "FILE");   // 4
    file += PortBytes(0, kPortUser, "USER");   // 5
    file += PortBytes(1, kPortCom, "COM1;rm"); // 6: not a port name: never opened
    file += PortBytes(1, kPortCom, "../COM1"); // 7
    file += PortBytes(3, kPortCom, "COM3", 0); // 8: a free slot
    Write(Lang("cutport.cfg"), file);
    // Must come before List(), which finds the device locked and drops COM2.
    ASSERT_TRUE(com2.Hold());
    // Slots 6 and 7 have a valid kind and number, and COM1's device is available, so it is their
    // names that rule them out. The ports that remain keep their slot indexes as ids, gaps
    // included.
    EXPECT_EQ(List(), (Listed{{"COM1", 0}, {"LPT1", 3}, {"FILE", 4}, {"USER", 5}}));
}

// Port numbers order COM and LPT entries only: FILE and USER entries of one kind keep the order
// of their slots whatever their numbers.
TEST_F(PortStore, FileAndUserEntriesKeepSlotOrderWhateverTheirNumbers) {
    std::string file(64, '\0');
    file += PortBytes(5, kPortUser, "USER5") + PortBytes(2, kPortUser, "USER2");
    file += PortBytes(9, kPortFile, "FILE9") + PortBytes(1, kPortFile, "FILE1");
    Write(Lang("cutport.cfg"), file);
    // Sorting by number would put FILE1 before FILE9 and USER2 before USER5. Kind still comes
    // first, so slots 2 and 3 precede 0 and 1.
    EXPECT_EQ(List(), (Listed{{"FILE9", 2}, {"FILE1", 3}, {"USER5", 0}, {"USER2", 1}}));
}

TEST_F(PortStore, ListIsSortedByKindAndPortNumberWithSpoolerPortsLast) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    // Replaces the dead socket from SetUp, and must happen before List() for the queue to appear.
    cupsSetServer(cups->Socket().c_str());
    // A queue whose device is a file: its spooler port is named "DEV..." (no COM, LPT or FILE).
    ASSERT_TRUE(cups->AddFileQueue("devfiles_cutter", cups->Folder() + "/devfiles_cutter.out"))
        << cups->LastError();
    Pty com3, lpt1, com1;
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM3", com3.Path().c_str()));
    ASSERT_TRUE(platform::devices::SetPortDevicePath("LPT1", lpt1.Path().c_str()));
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", com1.Path().c_str()));
    std::string file(64, '\0');
    file += PortBytes(3, kPortCom, "COM3") + PortBytes(1, kPortLpt, "LPT1") + PortBytes(1, kPortCom, "COM1");
    Write(Lang("cutport.cfg"), file);
    const Listed list = List();
    // Deleted before the assertions, since a failing ASSERT returns at once and would leave the
    // queue behind.
    cups->DeleteQueue("devfiles_cutter");
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0], (std::pair<std::string, int>{"COM1", 2}));
    EXPECT_EQ(list[1], (std::pair<std::string, int>{"COM3", 0}));
    EXPECT_EQ(list[2], (std::pair<std::string, int>{"LPT1", 1}));
    EXPECT_EQ(list[3].first.substr(0, 3), "DEV");
    // Spooler ids continue after the highest live slot: slot 2 is the last here, so the first
    // spooler port gets the spooler bit plus 3.
    EXPECT_EQ(list[3].second, kSpoolerPortId + 3);
    // Allows for further spooler ports after the test's own: their ids must rise by one without
    // gaps.
    for (size_t i = 3; i < list.size(); ++i) {
        EXPECT_EQ(list[i].second, kSpoolerPortId + 3 + int(i - 3)) << list[i].first;
        EXPECT_EQ(list[i].first.find("COM"), std::string::npos);
        EXPECT_EQ(list[i].first.find("LPT"), std::string::npos);
    }
    // A spooler id addresses no slot.
    tagCOMMPARA untouched = Port(9, kPortUser, "U");
    const std::string image = BytesOf(untouched);
    GetCommPara(kSpoolerPortId + 3, untouched);
    EXPECT_EQ(BytesOf(untouched), image);
}

TEST_F(PortStore, SpoolerPortsWhoseIdWouldPass16BitsAreLeftOut) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    cupsSetServer(cups->Socket().c_str());
    // Two queues on two devices: two spooler ports.
    ASSERT_TRUE(cups->AddFileQueue("devfiles_cutter3", cups->Folder() + "/devfiles_cutter3.out"))
        << cups->LastError();
    ASSERT_TRUE(cups->AddFileQueue("devfiles_cutter4", cups->Folder() + "/devfiles_cutter4.out"))
        << cups->LastError();
    // The last slot of the port file is live: a spooler port would get 0x8000 + 0x8000.
    std::string file(64 + 0x8000 * 32, '\0');
    const std::string last = PortBytes(0, kPortFile, "FILE");
    file.replace(64 + 0x7FFF * 32, 32, last);
    Write(Lang("cutport.cfg"), file);
    const Listed list = List();
    // With the slot before it live instead, the first spooler port gets 0xFFFF.
    file.replace(64 + 0x7FFF * 32, 32, std::string(32, '\0'));
    // The first spooler port now gets 0x8000 + 0x7FFF = 0xFFFF. The second would need 0x10000,
    // which a 16-bit id cannot hold.
    file.replace(64 + 0x7FFE * 32, 32, last);
    Write(Lang("cutport.cfg"), file);
    const Listed below = List();
    cups->DeleteQueue("devfiles_cutter3");
    cups->DeleteQueue("devfiles_cutter4");
    EXPECT_EQ(list, (Listed{{"FILE", 0x7FFF}}));
    ASSERT_GE(below.size(), 2u);
    EXPECT_EQ(below[0], (std::pair<std::string, int>{"FILE", 0x7FFE}));
    EXPECT_EQ(below[1].second, 0xFFFF);
    EXPECT_EQ(below.size(), 2u) << "one id is left for two spooler ports";
}

TEST_F(PortStore, WithoutPortsTheSpoolerPortsStartAtOne) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    cupsSetServer(cups->Socket().c_str());
    ASSERT_TRUE(cups->AddFileQueue("devfiles_cutter2", cups->Folder() + "/devfiles_cutter2.out"))
        << cups->LastError();
    Write(Lang("cutport.cfg"), std::string(64, '\0'));
    const Listed list = List();
    cups->DeleteQueue("devfiles_cutter2");
    ASSERT_GE(list.size(), 1u);
    EXPECT_EQ(list[0].first.substr(0, 3), "DEV");
    // Numbering starts at 1 even though no slot is live, so the bare spooler bit is not handed out
    // as an id.
    EXPECT_EQ(list[0].second, kSpoolerPortId + 1);
}

} // namespace

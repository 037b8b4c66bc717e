// Simulated cutters of both families, as peers of the simulated USB back-end.
//
// PipeCutter (the second family): takes plotter text on its data pipe and answers 'E' on its
// reply pipe when it can take the next block (once when opened, once after each block).
//
// LinkCutter (the PDIUSBD12 family): takes 16-byte command packets on PIPE01, answers on PIPE00
// with status packets (device information parts and blocks of its 240-byte information block,
// status 6 to command 15), takes job data on PIPE03, and answers the board's control request.
// Tests shape its behaviour through the public fields (read under the peer's lock via the
// accessors where the threads race).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/devices/usbsim.h"

namespace simcutter {

// Endpoints of the simulated cutters (what their settings file would say).
constexpr uint8_t kPipeReplyIn = 0x81;    // "PIPE01" of the second family
constexpr uint8_t kPipeDataOut = 0x02;    // "PIPE00" of the second family
constexpr uint8_t kLinkStatusIn = 0x81;   // "PIPE00"
constexpr uint8_t kLinkCommandOut = 0x02; // "PIPE01"
constexpr uint8_t kLinkJobOut = 0x03;     // "PIPE03"

platform::usb::FamilyConfig PipeFamily(uint16_t vid = 0x0F01, uint16_t pid = 0x0002);
platform::usb::FamilyConfig LinkFamily(uint16_t vid = 0x0F01, uint16_t pid = 0x0001);

class PipeCutter : public platform::usb::SimPeer {
public:
    void OnOpen(platform::usb::SimDevice& d) override;
    bool OnOut(platform::usb::SimDevice& d, uint8_t endpoint, const uint8_t* data, size_t size) override;

    std::atomic<bool> readyOnOpen{true};     // 'E' queued when the device is opened
    std::atomic<bool> readyAfterBlock{true}; // 'E' queued after each block
    std::atomic<bool> keepData{false};       // keep the bytes (tests) or only count them (benchmarks)
    std::atomic<uint64_t> bytes{0};
    std::atomic<int> blocks{0};
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    void OnClose(platform::usb::SimDevice&) override { ++closes; }
    std::vector<uint8_t> Data();

private:
    std::mutex m_lock;
    std::vector<uint8_t> m_data;
};

class LinkCutter : public platform::usb::SimPeer {
public:
    LinkCutter();
    bool OnOut(platform::usb::SimDevice& d, uint8_t endpoint, const uint8_t* data, size_t size) override;
    bool OnControl(platform::usb::SimDevice& d, uint8_t requestType, uint8_t request, uint16_t value,
                   uint16_t index, uint8_t* data, uint16_t size, size_t* moved) override;

    // The cutter's self-description.
    std::array<uint8_t, 8> part1{};
    std::array<uint8_t, 12> part2{}, part4{};
    std::array<uint8_t, 240> info{};

    std::atomic<bool> answerInfo{true};  // answers 0x60 and 0x61
    std::atomic<bool> answerReady{true}; // answers 15 with status 6
    std::atomic<bool> controlOk{true};
    std::atomic<int> dropEveryNthBlock{0}; // loses every n-th block answer (0: none)
    std::atomic<uint16_t> divisorX{5000}, divisorY{5000};
    std::atomic<uint64_t> jobBytes{0};
    std::atomic<int> jobPackets{0};

    // Jobs: command 8 (new) or 11 (resumed) is answered with status 3 (go-ahead) while
    // answerGoAhead is set; the job data that follows is read as a job file (header and tables,
    // then 16-byte records up to the end record) and every record is counted where it lies in the
    // file (a resumed job starts at the record its header names). With stopAfterRecords n > 0
    // the cutter stops after cutting n records of a transfer and reports status 4 with the next
    // record's place; it takes nothing more of that transfer.
    std::atomic<bool> answerGoAhead{true};
    std::atomic<int> stopAfterRecords{0};
    // With n > 0 a one-byte status 4 is sent once n bytes of a transfer have come.
    std::atomic<int> statusFourAfterBytes{0};
    std::atomic<int> jobPacketDelayUs{0}; // a slower cutter: a pause for every job packet
    std::atomic<int> jobsEnded{0};        // end records seen
    std::atomic<int> recordsAfterEnd{0};  // non-zero bytes after an end record, in records
    std::vector<int> RecordCounts();      // per record of the file, times received
    std::vector<uint8_t> LastHeader();    // the 512 bytes that began the last transfer
    int Transfers();
    void ResetCounts();

    // Commands received, in order (code, parameter).
    std::vector<std::pair<uint8_t, uint8_t>> Commands();

private:
    std::mutex m_lock;
    std::vector<std::pair<uint8_t, uint8_t>> m_commands;
    int m_blockAnswers = 0;
    void TakeJobBytes(platform::usb::SimDevice& d, const uint8_t* data, size_t size);
    // The job being received.
    std::vector<uint8_t> m_head;
    std::vector<uint8_t> m_lastHeader;
    uint8_t m_partial[16] = {};
    size_t m_partialSize = 0;
    size_t m_next = 0; // index of the next record of the file
    size_t m_transferBytes = 0;
    int m_cutThisTransfer = 0;
    bool m_ended = false, m_stopped = false;
    int m_transfers = 0;
    std::vector<int> m_counts;
};

} // namespace simcutter

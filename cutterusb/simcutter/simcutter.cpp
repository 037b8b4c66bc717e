/*
 * Plays the device side of both cutter families: the simulated back-end hands over opens, outgoing
 * data and control requests, and the replies go back through QueueIn. One cutter answers each
 * block with a single byte, while the other sorts packets by endpoint into commands and job data.
 * Job bytes run through a parser that keeps its place between packets, and command 8 or 11 must
 * come first to reset it. The parser's state, the record counts and the command list share one
 * mutex, which is released before any reply is queued.
 */
#include "cutterusb/simcutter/simcutter.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>

namespace simcutter {

using platform::usb::FamilyConfig;
using platform::usb::SimDevice;

namespace {

// The cutter takes the bytes in as a device's buffer would: one copy, folded into a checksum so
// that the copy is not optimised away.
void Sink(const uint8_t* data, size_t size) {
    thread_local uint8_t buffer[4096];
    thread_local uint32_t sum = 0;
    // Blocks larger than the buffer pass through it in pieces. n is at least 1 inside the loop, so
    // buffer[n - 1] is valid.
    for (size_t at = 0; at < size; at += sizeof buffer) {
        const size_t n = std::min(sizeof buffer, size - at);
        std::memcpy(buffer, data + at, n);
        sum += buffer[0] + buffer[n - 1];
    }
    asm volatile("" : : "r"(sum) : "memory");
}

} // namespace

FamilyConfig PipeFamily(uint16_t vid, uint16_t pid) {
    FamilyConfig f;
    f.vendorId = vid;
    f.productId = pid;
    f.pipes = {{"PIPE00", kPipeDataOut}, {"PIPE01", kPipeReplyIn}};
    return f;
}

FamilyConfig LinkFamily(uint16_t vid, uint16_t pid) {
    FamilyConfig f;
    f.vendorId = vid;
    f.productId = pid;
    f.pipes = {{"PIPE00", kLinkStatusIn}, {"PIPE01", kLinkCommandOut}, {"PIPE03", kLinkJobOut}};
    f.hasControl = true;
    // OnControl accepts just this request and value, so the two places must change together.
    f.controlRequest = 0x0C;
    f.controlValue = 1138;
    return f;
}

void PipeCutter::OnOpen(SimDevice& d) {
    ++opens;
    if (readyOnOpen) d.QueueIn(kPipeReplyIn, {'E'});
}

bool PipeCutter::OnOut(SimDevice& d, uint8_t endpoint, const uint8_t* data, size_t size) {
    // Bit 7 of an endpoint address is its direction, and the mask leaves the bare number. Data for
    // another endpoint is refused before it is counted.
    if (endpoint != (kPipeDataOut & 0x7F)) return false;
    bytes += size;
    ++blocks;
    Sink(data, size);
    if (keepData) {
        std::lock_guard<std::mutex> g(m_lock);
        m_data.insert(m_data.end(), data, data + size);
    }
    // Queued last, so a sender that has seen 'E' finds the block already counted and stored.
    if (readyAfterBlock) d.QueueIn(kPipeReplyIn, {'E'});
    return true;
}

std::vector<uint8_t> PipeCutter::Data() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_data;
}

// Each part starts from its own value, so a mixed-up answer is recognisable. info runs from 1 to
// 240, so block k begins with 12 * k + 1.
LinkCutter::LinkCutter() {
    for (size_t i = 0; i < part1.size(); ++i)
        part1[i] = uint8_t(0x10 + i);
    for (size_t i = 0; i < part2.size(); ++i)
        part2[i] = uint8_t(0x20 + i);
    for (size_t i = 0; i < part4.size(); ++i)
        part4[i] = uint8_t(0x40 + i);
    for (size_t i = 0; i < info.size(); ++i)
        info[i] = uint8_t(i + 1);
}

bool LinkCutter::OnOut(SimDevice& d, uint8_t endpoint, const uint8_t* data, size_t size) {
    if (endpoint == (kLinkJobOut & 0x7F)) {
        Sink(data, size);
        jobBytes += size;
        ++jobPackets;
        TakeJobBytes(d, data, size);
        if (const int us = jobPacketDelayUs.load(); us > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(us));
        return true;
    }
    if (endpoint != (kLinkCommandOut & 0x7F) || size != 16) return false;
    const uint8_t code = data[0], param = data[1];
    bool dropBlock = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_commands.emplace_back(code, param);
        // With 3 set, the answers to requests 3, 6 and 9 are lost. The count only moves while
        // dropping is switched on.
        if (code == 0x61 && dropEveryNthBlock > 0) dropBlock = (++m_blockAnswers % dropEveryNthBlock) == 0;
    }
    std::vector<uint8_t> p(16, 0);
    p[0] = code;
    if (code == 0x60 && answerInfo) {
        // A request for part 6 is answered as part 4, and the reply also carries the number 4.
        const int part = param == 6 ? 4 : param;
        p[1] = uint8_t(part);
        if (part == 1)
            std::memcpy(&p[4], part1.data(), part1.size());
        else if (part == 2)
            std::memcpy(&p[4], part2.data(), part2.size());
        else if (part == 4)
            std::memcpy(&p[4], part4.data(), part4.size());
        else
            return true;
        d.QueueIn(kLinkStatusIn, p);
    } else if (code == 0x61 && answerInfo && !dropBlock && param < 20) {
        p[1] = param;
        // Twenty blocks of 12 bytes fill info exactly: param 19 copies bytes 228 to 239, and the
        // check above keeps higher values out.
        std::memcpy(&p[4], &info[size_t(param) * 12], 12);
        d.QueueIn(kLinkStatusIn, p);
    } else if ((code == 8 || code == 11) && answerGoAhead) {
        {
            // The parser is reset before the go-ahead is queued, so the first job bytes meet a
            // clean state. m_counts is kept, which lets a resumed job add to the counts of the one
            // before.
            std::lock_guard<std::mutex> g(m_lock);
            m_head.clear();
            m_partialSize = 0;
            m_next = 0;
            m_transferBytes = 0;
            m_cutThisTransfer = 0;
            m_ended = m_stopped = false;
            ++m_transfers;
        }
        d.QueueIn(kLinkStatusIn, {3});
    } else if (code == 15 && answerReady) {
        const uint16_t x = divisorX, y = divisorY;
        // Low byte first: 5000 is 0x1388 and goes out as 0x88, 0x13.
        d.QueueIn(kLinkStatusIn, {6, uint8_t(x), uint8_t(x >> 8), uint8_t(y), uint8_t(y >> 8)});
    }
    return true;
}

bool LinkCutter::OnControl(SimDevice&, uint8_t, uint8_t request, uint16_t value, uint16_t, uint8_t* data,
                           uint16_t size, size_t* moved) {
    *moved = 0;
    if (!controlOk || request != 0x0C || value != 1138) return false;
    if (size >= 1) {
        data[0] = 1;
        *moved = 1;
    }
    return true;
}

void LinkCutter::TakeJobBytes(SimDevice& d, const uint8_t* data, size_t size) {
    std::vector<uint8_t> stop;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_transfers == 0) return; // data without an announced job: only counted in bytes
        const size_t before = m_transferBytes;
        m_transferBytes += size;
        const size_t four = size_t(std::max(0, statusFourAfterBytes.load()));
        // True only for the packet that crosses the limit: with 100 set and packets of 64 bytes,
        // the second one (64 to 128) triggers it and later ones don't.
        if (four > 0 && before < four && m_transferBytes >= four) stop = {4};
        for (size_t i = 0; i < size; ++i) {
            if (m_stopped) break;
            if (m_ended) {
                if (data[i] != 0) ++recordsAfterEnd;
                continue;
            }
            if (m_head.size() < 8704) {
                m_head.push_back(data[i]);
                if (m_head.size() == 8704) {
                    m_lastHeader.assign(m_head.begin(), m_head.begin() + 512);
                    auto word = [&](size_t w) { return size_t(m_head[2 * w] | (m_head[2 * w + 1] << 8)); };
                    // Words are little-endian. With 0xFFFF in the last word of the 512-byte
                    // header, words 154 and 155 name the starting record as block and remainder: 2
                    // and 5 give 2 * 32 + 5 = 69. Otherwise counting starts at record 0.
                    m_next = word(255) == 0xFFFF ? 32 * word(154) + word(155) : 0;
                }
                continue;
            }
            // A record may be split between packets, so its bytes gather here until 16 have come.
            m_partial[m_partialSize++] = data[i];
            if (m_partialSize < 16) continue;
            m_partialSize = 0;
            if (m_partial[0] == 0xFF && m_partial[1] == 0xFF) {
                m_ended = true;
                ++jobsEnded;
                continue;
            }
            if (m_counts.size() <= m_next) m_counts.resize(m_next + 1, 0);
            ++m_counts[m_next++];
            ++m_cutThisTransfer;
            if (stopAfterRecords > 0 && m_cutThisTransfer == stopAfterRecords) {
                m_stopped = true;
                // m_next has already moved on, so this is the first record not cut: 69 becomes
                // block 2, remainder 5, the same split the header uses for resuming. This longer
                // status replaces a one-byte one set earlier in the same call.
                const size_t b = m_next / 32, r = m_next % 32;
                stop = {4, uint8_t(b), uint8_t(b >> 8), uint8_t(r), uint8_t(r >> 8)};
            }
        }
    }
    if (!stop.empty()) d.QueueIn(kLinkStatusIn, stop);
}

std::vector<int> LinkCutter::RecordCounts() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_counts;
}

std::vector<uint8_t> LinkCutter::LastHeader() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_lastHeader;
}

void LinkCutter::ResetCounts() {
    // Only the counts go. The parser's place and the number of transfers stay as they are.
    std::lock_guard<std::mutex> g(m_lock);
    m_counts.clear();
}

int LinkCutter::Transfers() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_transfers;
}

std::vector<std::pair<uint8_t, uint8_t>> LinkCutter::Commands() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_commands;
}

} // namespace simcutter

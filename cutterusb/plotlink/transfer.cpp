// The job side of a session: the job file's settings, the transfer thread that streams the job
// file to "PIPE03" in 64-byte packets, stop points and the resume of a stopped job.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "cutterusb/plotlink/session.h"
#include "platform/ui/msgbox.h"

using platform::usb::Result;

namespace plotlink {

namespace {

// A full first chunk is 500 packets: the 8704 bytes before the records plus 23296 bytes, or 1456
// records of 16 bytes. A resumed job's first chunk has the same make-up. Keep these sizes
// multiples of the packet size, since a short packet is filled up with zeros.
constexpr size_t kChunkBytes = 32000;
constexpr size_t kPacketBytes = 64;
constexpr size_t kResumeRecordBytes = 23296;

// Reads up to size bytes at offset; returns the bytes read (0 on failure).
size_t ReadAt(int fd, void* data, size_t size, uint64_t offset) {
    // pread may return fewer bytes than asked, so the loop goes on until size is reached, the file
    // ends or an error comes. Callers that need a whole record compare the result with the size
    // they asked for.
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(data) + got, size - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    return got;
}

// The index w counts 16-bit words, low byte first: word 255 is bytes 510 and 511.
uint16_t Word(const uint8_t* b, size_t w) {
    return uint16_t(b[2 * w] | (b[2 * w + 1] << 8));
}

void PutWord(uint8_t* b, size_t w, uint16_t v) {
    b[2 * w] = uint8_t(v);
    b[2 * w + 1] = uint8_t(v >> 8);
}

} // namespace

// Builds a snapshot of the settings. The speeds are written into the speed record under the same
// lock that covers the copies, so the copied record agrees with travelSpeed and cuttingSpeed.
JobSettings Session::CurrentJobSettings() {
    JobSettings s;
    s.travelSpeed = m_travelSpeed.load();
    s.cuttingSpeed = m_cuttingSpeed.load();
    {
        // The speed record holds the travel and cutting speeds during a job.
        std::lock_guard<std::mutex> g(m_recordLock);
        PutAt<double>(m_speedRecord, 80, double(s.travelSpeed));
        PutAt<double>(m_speedRecord, 88, double(s.cuttingSpeed));
        s.device = m_deviceRecord;
        s.speed = m_speedRecord;
    }
    s.divisorX = m_divisorX.load();
    s.divisorY = m_divisorY.load();
    return s;
}

// Starts the transfer thread for one job; kind is also the command code sent to the cutter, and 11
// means resume. The call does nothing while a transfer runs, and callers are not told.
void Session::StartTransfer(int kind) {
    std::lock_guard<std::mutex> g(m_transferLock);
    if (m_transferRunning.load() || m_transferStop.load()) return; // running, or the library closes
    // A finished thread stays joinable, and assigning over a joinable std::thread terminates the
    // process.
    if (m_transferThread.joinable()) m_transferThread.join();
    // Set before the thread exists, so that a caller sees the transfer as running as soon as this
    // returns.
    m_transferRunning = true;
    m_abort = false; // left set by the stop point of the previous transfer
    m_queue.Clear();
    // A go-ahead left from an earlier job would otherwise start this one before the cutter has
    // answered.
    m_statusByte = 0;
    m_transferThread =
        std::thread([this, kind, path = m_writer->FileName()] { PipeTransferThread(kind, path); });
}

// The stop flag is set first, so that StartTransfer refuses from here on. The resume thread is
// joined before the transfer thread because it may still be inside StartTransfer, creating that
// thread.
void Session::StopTransfer() {
    m_transferStop = true;
    m_abort = true;
    std::thread resume, transfer;
    {
        std::lock_guard<std::mutex> g(m_transferLock);
        // Moved out under the lock but joined without it: the resume thread takes the same lock in
        // StartTransfer, and joining it while holding the lock could deadlock.
        resume = std::move(m_resumeThread);
    }
    if (resume.joinable()) resume.join();
    {
        std::lock_guard<std::mutex> g(m_transferLock);
        transfer = std::move(m_transferThread);
    }
    if (transfer.joinable()) transfer.join();
    m_transferRunning = false;
}

// Runs one job in three stages: ask the cutter for the go-ahead, stream the file chunk by chunk
// while it may still be growing, then set the state flags. It works on its own copy of the path.
void Session::PipeTransferThread(int kind, std::string path) {
    auto quit = [this] { m_transferRunning = false; };
    // The command is queued here and repeated every kAnnounceRepeatMs until status 3 arrives.
    m_queue.Put(CommandItem::Make(uint8_t(kind)));
    uint64_t asked = NowMs();
    m_state.fetch_or(StateBusy);
    // The go-ahead; a stop request or the abort flag ends the wait.
    for (;;) {
        if (m_statusByte.load() == 3) break;
        if (NowMs() - asked > uint64_t(kAnnounceRepeatMs)) {
            m_queue.Put(CommandItem::Make(uint8_t(kind)));
            asked = NowMs();
        }
        if (m_stopRequest.load() || m_abort.load() || m_transferStop.load()) {
            m_state.fetch_and(~uint32_t(StateBusy));
            return quit();
        }
        SleepMs(m_timing.pollMs);
    }
    m_window.SetButtonMode(2);
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        MessageBox(nullptr, "File Open Err", "Error", MB_OK);
        return quit();
    }
    m_state.fetch_and(~uint32_t(StateIdle));
    m_abort = false;
    // Clears the go-ahead, so that the next status seen belongs to the running job.
    m_statusByte = 0;
    const int endpoint = m_family.Endpoint("PIPE03");
    auto dev = CurrentDevice();
    // Bit 0x80 of a USB endpoint address marks the direction into the host; job data needs an
    // outgoing endpoint.
    if (!dev || endpoint < 0 || (endpoint & 0x80)) {
        ::close(fd);
        return quit();
    }
    uint64_t sent = 0;     // T
    uint64_t resumeAt = 0; // R
    uint64_t readAt = 0;   // file offset of the next read
    uint64_t shownPackets = UINT64_MAX;
    bool first = true;
    std::vector<uint8_t> chunk;
    chunk.reserve(kChunkBytes);
    // A stop counts once at least one packet beyond the header and tables has gone. With resumeAt
    // 0 that is 8704 + 64 = 8768 bytes, so the cutter gets that leading part whole.
    auto stopping = [&] {
        return sent > resumeAt + jobfile::kRecordsOffset && (m_statusByte.load() == 4 || m_abort.load());
    };
    bool done = false;
    while (!done) {
        if (m_transferStop.load()) break;
        const uint64_t chunkStart = readAt; // file offset of the chunk's first byte
        size_t recordsInChunkFrom = 0;      // chunk position of the first record byte
        if (first && kind == 11) {
            resumeAt = ComputeResumeBuffer(fd, chunk);
            // Counting starts at the resume point although nothing has been sent, which keeps the
            // progress figure in line with the whole job. The limit in stopping() moves along with
            // it.
            sent = resumeAt;
            // Reading continues behind the records already in the chunk. With resumeAt 544 and a
            // full chunk that is 8704 + 544 + 23296 = 32544.
            readAt = jobfile::kRecordsOffset + resumeAt + (chunk.size() - jobfile::kRecordsOffset);
            recordsInChunkFrom = jobfile::kRecordsOffset;
        } else {
            chunk.resize(kChunkBytes);
            size_t got = ReadAt(fd, chunk.data(), kChunkBytes, readAt);
            chunk.resize(got);
            // Whole packets only while the job file grows, so that padding never splits a
            // record; the chunk with the end record goes out whole.
            bool hasEnd = false;
            const uint64_t from = std::max<uint64_t>(readAt, jobfile::kRecordsOffset);
            // The first record start at or after the read position, found by rounding up: from
            // 8710 gives 8704 + 21 / 16 * 16 = 8720.
            uint64_t off =
                jobfile::kRecordsOffset + (from - jobfile::kRecordsOffset + jobfile::kRecordBytes - 1) /
                                              jobfile::kRecordBytes * jobfile::kRecordBytes;
            for (; off + jobfile::kRecordBytes <= readAt + got; off += jobfile::kRecordBytes)
                if (Word(chunk.data() + (off - readAt), 0) == jobfile::kEndWord) {
                    // Drops whatever lies behind the end record, so it is the last thing sent.
                    chunk.resize(size_t(off + jobfile::kRecordBytes - readAt));
                    hasEnd = true;
                    break;
                }
            // The remainder is read again next time, because readAt advances by the shortened
            // size. With 100 bytes available 64 go out; with fewer than 64 the chunk is empty and
            // the loop waits.
            if (!hasEnd) chunk.resize(chunk.size() - chunk.size() % kPacketBytes);
            readAt += chunk.size();
            // A chunk that ends before the records gets a start equal to its size, so the end
            // search below looks at nothing. A chunk that straddles the border starts at the
            // border, and later chunks start on a record.
            if (readAt <= jobfile::kRecordsOffset)
                recordsInChunkFrom = chunk.size();
            else if (chunkStart < jobfile::kRecordsOffset)
                recordsInChunkFrom = size_t(jobfile::kRecordsOffset - chunkStart);
        }
        first = false;
        if (chunk.empty()) {
            // Nothing to send yet: a stop ends the wait for more even within the header.
            if (stopping() || m_abort.load()) break;
            SleepMs(m_timing.pollMs);
            continue;
        }
        size_t pos = 0;
        bool ended = false;
        while (pos < chunk.size() && !ended) {
            if (sent > resumeAt + jobfile::kRecordsOffset && (m_statusByte.load() == 4 || m_abort.load()))
                break;
            // Zeroed for each packet, so the tail of a short last packet is padding and not old
            // data.
            uint8_t packet[kPacketBytes] = {};
            const size_t n = std::min(kPacketBytes, chunk.size() - pos);
            std::memcpy(packet, chunk.data() + pos, n);
            // Repeats the same packet until it is accepted whole. sent and pos move only
            // afterwards, so a failed attempt does not skip any job data.
            for (;;) {
                auto t = dev->Submit(uint8_t(endpoint), packet, kPacketBytes);
                if (t) {
                    // Waits in short steps, so that a stop is noticed while the cutter is not
                    // taking data.
                    while (!t->Wait(m_timing.ioStepMs)) {
                        if (stopping() || m_transferStop.load()) {
                            t->Cancel();
                            // The cancelled transfer gets up to a second to finish before it is
                            // let go.
                            t->Wait(1000);
                            ended = true;
                            break;
                        }
                    }
                    if (ended) break;
                    if (t->Status() == Result::Ok && t->Length() == kPacketBytes) break;
                }
                // A broken pipe: reset and send the packet again.
                if (m_abort.load() || m_transferStop.load()) {
                    ended = true;
                    break;
                }
                dev->ClearHalt(uint8_t(endpoint));
                SleepMs(m_timing.ioStepMs);
                // The session may hold a new device by now; without one, the old one is tried
                // again.
                if (auto again = CurrentDevice()) dev = again;
            }
            if (ended) break;
            // Counts whole packets, padding included, so pos can pass the end of the chunk.
            sent += kPacketBytes;
            pos += kPacketBytes;
        }
        if (ended) break;
        if (sent / kPacketBytes != shownPackets) {
            shownPackets = sent / kPacketBytes;
            char text[64];
            std::snprintf(text, sizeof text, "Transdata %d bytes...", int(sent));
            ShowProgressText(text);
        }
        // End of job: the first word of a record (only at record places) is the end word.
        if (pos >= chunk.size()) {
            // Searches again after sending, since a resumed job's first chunk did not go through
            // the search above. A chunk left early by a stop is not searched.
            for (size_t at = recordsInChunkFrom; at + 2 <= chunk.size(); at += jobfile::kRecordBytes)
                if (Word(chunk.data() + at, 0) == jobfile::kEndWord) {
                    done = true;
                    break;
                }
        }
        if (stopping()) break;
    }
    ::close(fd);
    // StateBusy stays set here: the cutter may still be working on data it has received.
    m_state.fetch_and(~uint32_t(StateDataPending));
    m_state.fetch_or(StateIdle);
    // Cleared last, after the file is closed, because MarkStopPoint waits for this before it
    // writes to the same file.
    quit();
}

// Builds the first chunk of a resumed job: a patched header, the tables from the file and the
// records from the resume point. Returns that point as a byte offset within the records. The
// header in the file is not changed.
size_t Session::ComputeResumeBuffer(int fd, std::vector<uint8_t>& chunk) {
    uint8_t head[jobfile::kHeaderBytes] = {};
    ReadAt(fd, head, sizeof head, 0);
    size_t block = Word(head, jobfile::kWordStopBlock), record = Word(head, jobfile::kWordStopRecord);
    // A record number outside a block makes the job resume from its beginning.
    if (record >= jobfile::kRecordsPerBlock) block = record = 0;
    uint8_t check[16];
    std::memcpy(check, head + 2 * jobfile::kWordCheck, 16);
    int64_t x = 0, y = 0;
    auto add = [&](const uint8_t* r) {
        // Keeps the running XOR of the skipped records and sums their signed steps, giving the
        // position where the resumed cut begins.
        for (int k = 0; k < 16; ++k)
            check[k] ^= r[k];
        const uint16_t cx = Word(r, 0), cy = Word(r, 1);
        x += (r[6] & jobfile::kDirXForward) ? cx : -int64_t(cx);
        y += (r[6] & jobfile::kDirYForward) ? cy : -int64_t(cy);
    };
    // Records before the stop point; a file shorter than the stop point ends the walk.
    size_t index = 0;
    const size_t stop = jobfile::kRecordsPerBlock * block + record;
    uint8_t r[jobfile::kRecordBytes];
    for (; index < stop; ++index) {
        if (ReadAt(fd, r, sizeof r, jobfile::kRecordsOffset + jobfile::kRecordBytes * index) != sizeof r)
            break;
        if (Word(r, 0) == jobfile::kEndWord) break;
        add(r);
    }
    // On to the next cutting record (or the end record).
    for (;; ++index) {
        if (ReadAt(fd, r, sizeof r, jobfile::kRecordsOffset + jobfile::kRecordBytes * index) != sizeof r)
            break;
        if ((r[7] & jobfile::kCutting) || Word(r, 0) == jobfile::kEndWord) break;
        add(r);
    }
    PutWord(head, jobfile::kWordStopBlock, uint16_t(index / jobfile::kRecordsPerBlock));
    PutWord(head, jobfile::kWordStopRecord, uint16_t(index % jobfile::kRecordsPerBlock));
    std::memcpy(head + 2 * jobfile::kWordCheck, check, 16);
    const uint32_t px = uint32_t(x), py = uint32_t(y);
    // Copied bytewise, since these fields need not lie on a four-byte boundary.
    std::memcpy(head + 2 * jobfile::kWordPosX, &px, 4);
    std::memcpy(head + 2 * jobfile::kWordPosY, &py, 4);
    const size_t resumeAt = jobfile::kRecordBytes * index;
    chunk.assign(jobfile::kRecordsOffset + kResumeRecordBytes, 0);
    std::memcpy(chunk.data(), head, sizeof head);
    ReadAt(fd, chunk.data() + jobfile::kHeaderBytes, 2 * jobfile::kTableBytes, jobfile::kHeaderBytes);
    const size_t got = ReadAt(fd, chunk.data() + jobfile::kRecordsOffset, kResumeRecordBytes,
                              jobfile::kRecordsOffset + resumeAt);
    // Near the end of the file fewer records are left, and the unused zeros must not be sent as
    // records.
    chunk.resize(jobfile::kRecordsOffset + got);
    return resumeAt;
}

// Returns false, leaving the file untouched, unless the whole record lies inside it. With 9
// records and an end record the file has 8864 bytes, so record 9 is accepted and record 10 is not.
bool Session::WriteStopPoint(int block, int record) {
    const std::string path = m_writer->FileName();
    if (path.empty() || block < 0 || record < 0 || record >= int(jobfile::kRecordsPerBlock)) return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const uint64_t at = jobfile::kRecordsOffset + jobfile::kBlockBytes * uint64_t(block) +
                        jobfile::kRecordBytes * uint64_t(record);
    bool ok = false;
    uint8_t head[jobfile::kHeaderBytes];
    if (size > 0 && at + jobfile::kRecordBytes <= uint64_t(size) &&
        ReadAt(fd, head, sizeof head, 0) == sizeof head) {
        // Only these three words change; the rest of the header goes back as it was read.
        PutWord(head, jobfile::kWordStopBlock, uint16_t(block));
        PutWord(head, jobfile::kWordStopRecord, uint16_t(record));
        PutWord(head, jobfile::kWordStopMark, 0xFFFF);
        ok = ::pwrite(fd, head, sizeof head, 0) == ssize_t(sizeof head);
    }
    ::close(fd);
    return ok;
}

// Blocks until the transfer thread has finished, so it must not be called from that thread.
void Session::MarkStopPoint(int block, int record) {
    m_abort = true;
    while (m_transferRunning.load())
        SleepMs(m_timing.pollMs);
    if (!WriteStopPoint(block, record)) return;
    m_window.SetButtonMode(1);
}

void Session::ResumeAfterStop(int block, int record) {
    std::lock_guard<std::mutex> g(m_transferLock);
    if (m_resumeThread.joinable()) m_resumeThread.join();
    m_resumeThread = std::thread([this, block, record] {
        // StartTransfer takes m_transferLock, which the caller still holds here; on its own thread
        // it can wait for it. Nothing starts if the stop point is rejected.
        if (WriteStopPoint(block, record)) StartTransfer(11);
    });
}

} // namespace plotlink

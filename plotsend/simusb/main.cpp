// A test-only build of the cutter sender: the same program, with plotpipe bound to a simulated
// USB pipe cutter when the tests ask for one through the environment:
//   PLOTSEND_SIM_CUTTER       a folder: the cutter appends the bytes it takes to "data" and
//                             notes "block <n> <size>", "unplugged" and "plugged" in "events"
//   PLOTSEND_SIM_UNPLUG_AFTER the cutter is unplugged after taking this many blocks (once)
//   PLOTSEND_SIM_REPLUG_MS    and plugged in again this long afterwards
// Without PLOTSEND_SIM_CUTTER it is the plain program.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cutterusb/plotpipe/plotpipe.h"
#include "cutterusb/simcutter/simcutter.h"
#include "platform/devices/usbsim.h"
#include "plotsend/senderprogram.h"

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

class LoggingCutter : public simcutter::PipeCutter {
public:
    explicit LoggingCutter(std::string folder) : m_folder(std::move(folder)) {}

    bool OnOut(platform::usb::SimDevice& d, uint8_t endpoint, const uint8_t* data, size_t size) override {
        int n;
        {
            std::lock_guard<std::mutex> g(m_lock);
            n = ++m_blocks;
            Append("data", data, size);
            Note("block " + std::to_string(n) + " " + std::to_string(size));
            if (n == unplugAfter) {
                readyAfterBlock = false; // it goes away instead of asking for more
                m_unplug = true;
                m_cv.notify_all();
            }
        }
        return PipeCutter::OnOut(d, endpoint, data, size);
    }
    void Note(const std::string& line) {
        const std::string text = line + "\n";
        Append("events", text.data(), text.size());
    }
    // Waits for the unplug (or the end of the program).
    bool WaitUnplug(const bool& quit) {
        std::unique_lock<std::mutex> g(m_lock);
        m_cv.wait(g, [&] { return m_unplug || quit; });
        return m_unplug && !quit;
    }
    void Quit() {
        std::lock_guard<std::mutex> g(m_lock);
        m_cv.notify_all();
    }
    std::mutex& Lock() { return m_lock; }

    int unplugAfter = 0;

private:
    void Append(const char* name, const void* data, size_t size) {
        if (FILE* f = std::fopen((m_folder + "/" + name).c_str(), "ab")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }

    std::string m_folder;
    std::mutex m_lock;
    std::condition_variable m_cv;
    int m_blocks = 0;
    bool m_unplug = false;
};

} // namespace

int main(int argc, char** argv) {
    const char* folder = std::getenv("PLOTSEND_SIM_CUTTER");
    if (!folder || !*folder) return RunSenderProgram(argc, argv);

    platform::usb::SimBackend backend;
    const platform::usb::FamilyConfig family = simcutter::PipeFamily();
    auto cutter = std::make_shared<LoggingCutter>(folder);
    cutter->unplugAfter = EnvInt("PLOTSEND_SIM_UNPLUG_AFTER", 0);
    const int replugMs = EnvInt("PLOTSEND_SIM_REPLUG_MS", 1000);
    auto device = backend.Plug(family.vendorId, family.productId, "sim:1", cutter);
    plotpipe::SetDevices(&backend, &family);

    bool quit = false; // under the cutter's lock
    std::thread unplugger([&] {
        if (!cutter->WaitUnplug(quit)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        backend.Remove(device);
        cutter->Note("unplugged");
        std::this_thread::sleep_for(std::chrono::milliseconds(replugMs));
        cutter->readyAfterBlock = true;
        device = backend.Plug(family.vendorId, family.productId, "sim:1", cutter);
        cutter->Note("plugged");
    });
    const int code = RunSenderProgram(argc, argv);
    {
        std::lock_guard<std::mutex> g(cutter->Lock());
        quit = true;
    }
    cutter->Quit();
    unplugger.join();
    plotpipe::SetDevices(nullptr, nullptr);
    return code;
}

// fontconfig and D-Bus keep memory reachable only from places LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

// The command queue shared by plotlink's threads: 12-byte command items in arrival order, every
// access under one lock. A put whose command code equals that of the last item replaces it.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace plotlink {

struct CommandItem {
    std::array<uint8_t, 12> bytes{}; // 0 the code, 1 its parameter, the rest zero
    uint8_t Code() const { return bytes[0]; }
    uint8_t Param() const { return bytes[1]; }
    static CommandItem Make(uint8_t code, uint8_t param = 0) {
        CommandItem c;
        c.bytes[0] = code;
        c.bytes[1] = param;
        return c;
    }
    // The 16-byte packet on the command pipe: the item and four zero bytes.
    std::array<uint8_t, 16> Packet() const {
        std::array<uint8_t, 16> p{};
        for (size_t i = 0; i < bytes.size(); ++i)
            p[i] = bytes[i];
        return p;
    }
};

class CommandQueue {
public:
    void Put(const CommandItem& item);
    std::optional<CommandItem> Take();
    size_t Count() const;
    void Clear();
    std::vector<CommandItem> Items() const;

private:
    mutable std::mutex m_lock;
    std::vector<CommandItem> m_items;
};

} // namespace plotlink

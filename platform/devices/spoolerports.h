// Spooler ports of the scheduler's queues, shared by EnumPorts and EnumPrinters.
#pragma once

#include <vector>

#include "platform/devices/cupsqueues.h"
#include "platform/devices/winspool.h"

namespace platform::devices {

// The port of each queue's device, in the order of the queues.
std::vector<SpoolerPort> QueuePorts(const std::vector<CupsQueue>& queues);

// Each port name once, in the order COM, LPT, USB, DEV, NET, each by number.
std::vector<SpoolerPort> SortedDistinctPorts(const std::vector<SpoolerPort>& ports);

} // namespace platform::devices

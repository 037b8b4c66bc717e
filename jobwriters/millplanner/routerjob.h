// State and window traffic of the router job being written (inside millplanner).
#pragma once

namespace millplanner {

// Set by Prepare3DOutHead: false after a refused head, so the later calls write nothing.
bool& JobAccepted();
// Message 31036 with the percentage to the application's main window, when there is one.
void SendProgress(int percent);
// Dispatches one pending paint, timer or progress message while a job file is half-written;
// commands and other input wait until the job is done.
void PumpOneMessage();

} // namespace millplanner

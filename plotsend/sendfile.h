// Sending one job file, the heart of the sender's OK: the file is read and checked, its port
// record replaced by the operator's choice, the output of the port's kind prepared, the command
// text written and the output closed. The outcome says whether the file counts as sent.
#pragma once

#include <functional>
#include <string>

#include "moredialogs/devicerecords.h"
#include "platform/ui/uitypes.h"
#include "plotsend/cutcommands.h"

enum : int {
    kSendSent,    // written whole: the next file becomes current
    kSendStopped, // the operator stopped it: it counts as sent
    kSendFailed,  // the output failed: the file stays current and is sent again with OK
    kSendNothing, // nothing was written (a bad job file, a port that cannot be opened ...)
    kSendToUsb,   // the text waits in usbFile for the USB sending thread
};

// What the dialog keeps for the writer from file to file.
struct tagWRITERSTATE {
    tagSTEPPOINT knifeDir{0, 0};
    int compensate = 1;
    int dashStyle = kDashContinuous;
    double dashLength = 5.0, gapLength = 1.0;
};

struct tagSENDOPTIONS {
    const tagCOMMPARA* port = nullptr; // the port chosen in the dialog; null: the file's own
    std::string plotFile;              // kind 2: the file the operator chose ("" cancelled)
    std::function<void()> dispatchOne;
    std::function<bool()> stopRequested;
    std::function<void(const std::string&)> status;
    HWND owner = nullptr; // owns the message between bands
};

struct tagSENDOUTCOME {
    int result = kSendNothing;
    std::string message; // for the operator; names the file or the port and the cause
    std::string usbFile; // kSendToUsb: the temporary file to stream
    int portKind = -1;
};

// Sends the job file (a suite or Linux path) with the writer's options and state.
tagSENDOUTCOME SendJobFile(const std::string& jobFile, tagWRITERSTATE& state, const tagSENDOPTIONS& options);

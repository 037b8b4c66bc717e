/*
 * Loads a job file, chooses an output by the port's kind and has CCutCommandWriter write the
 * cutter text into it. Serial and parallel ports take the text directly. The other kinds go
 * through a CFileOutput: the plot file itself, or a temporary file that is then printed or handed
 * back for USB streaming. The outcome starts as kSendNothing, so a return before writing sets at
 * most a message.
 */
#include "plotsend/sendfile.h"

#include <cstring>

#include "platform/base/paths.h"
#include "plotsend/fileoutput.h"
#include "plotsend/portoutput.h"
#include "plotsend/tilejob.h"

namespace {

// Only knifeDir is copied back, and also when the job fails or is stopped, so the next file starts
// from the blade direction this one ended with.
int WriteWith(CCutterTextSink& sink, const CTileJob& job, int kind, tagWRITERSTATE& state) {
    CCutCommandWriter writer(sink);
    writer.m_knifeDir = state.knifeDir;
    writer.m_bCompensate = state.compensate;
    writer.m_nDashStyle = state.dashStyle;
    writer.m_dDashLength = state.dashLength;
    writer.m_dGapLength = state.gapLength;
    writer.m_nPortKind = kind;
    const int r = writer.WriteJob(job);
    state.knifeDir = writer.m_knifeDir;
    return r;
}

} // namespace

tagSENDOUTCOME SendJobFile(const std::string& jobFile, tagWRITERSTATE& state, const tagSENDOPTIONS& options) {
    tagSENDOUTCOME out;
    CTileJob job;
    if (const int r = job.LoadFile(jobFile.c_str()); r != CTileJob::tjOk) {
        out.message = "Cannot send " + jobFile + ": " + CTileJob::DescribeResult(r);
        return out;
    }
    tagCOMMPARA port = options.port ? *options.port : job.Port();
    const int kind = port.byPortKind;
    out.portKind = kind;

    if (kind == kPortCom || kind == kPortLpt) {
        CPortOutput output({options.dispatchOne, options.stopRequested, options.status, options.owner});
        if (!output.OpenPort(port)) {
            out.message = std::string(kind == kPortCom ? "Open COM" : "Open LPT") +
                          std::to_string(port.byPortNo) + " Error";
            return out;
        }
        const int r = WriteWith(output, job, kind, state);
        const bool stop = options.stopRequested && options.stopRequested();
        output.ClosePort();
        // A nonzero r wins over a stop: a stop asked for after the last text still gives
        // kSendSent. With r at 0, the stop flag tells the operator's stop from a port failure.
        if (r || stop) {
            out.result = r ? kSendSent : kSendStopped;
            return out;
        }
        out.result = kSendFailed;
        out.message = "Sending " + jobFile + " failed on " + output.PortName() + ": " +
                      (output.LastError().empty() ? "the port did not take the text" : output.LastError());
        return out;
    }

    CFileOutput file;
    file.m_stop = options.stopRequested;
    // The length is bounded by the array, so a name that fills szPortName without a terminating
    // zero is not read past its end.
    std::string name(port.szPortName, strnlen(port.szPortName, sizeof port.szPortName));
    if (kind == kPortFile) {
        // The message stays empty here, which sets a cancel apart from a file that cannot be
        // created.
        if (options.plotFile.empty()) return out; // the save dialog was cancelled
        if (!file.Create(platform::MapPath(options.plotFile.c_str()))) {
            out.message = "Cannot create the plot file " + options.plotFile;
            return out;
        }
    } else if (kind == kPortUser && name.find("REVIDAZ") == std::string::npos) {
        // Refused before a temporary file is made, so a kPortUser that reaches the next branch has
        // REVIDAZ in its name.
        out.message = "The port " + name + " has no output: only a USB cutter port (REVIDAZ) is a user port";
        return out;
    } else if (kind == kPortUser || kind == kPortUsb) {
        if (!file.CreateTemporary()) {
            out.message = "Cannot create a temporary file for " + name;
            return out;
        }
    } else {
        out.message = "The port of " + jobFile + " is of an unknown kind";
        return out;
    }
    const int r = WriteWith(file, job, kind, state);
    const bool stop = options.stopRequested && options.stopRequested();
    const bool closed = file.Close();
    // Tested before the failure below, because a stop also makes WriteJob return 0 and would
    // otherwise be told as a write error.
    if (!r && stop) {
        out.result = kSendStopped;
        return out;
    }
    // A job written whole still fails when the close fails, so an incomplete file is neither
    // streamed nor printed.
    if (!r || !closed) {
        out.result = kSendFailed;
        out.message = "Writing " + file.Path() + " failed";
        return out;
    }
    if (kind == kPortUser) {
        out.result = kSendToUsb;
        out.usbFile = file.Path();
        return out;
    }
    // Needs the file closed first, since it is passed on by path. A plot file skips this step and
    // is already done.
    if (kind == kPortUsb && !PrintOnPort(name.c_str(), file.Path())) {
        out.result = kSendFailed;
        out.message = "Printing on " + name + " failed";
        return out;
    }
    out.result = kSendSent;
    return out;
}

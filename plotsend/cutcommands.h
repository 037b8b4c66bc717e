// The command writer: turns the paths of a tile job into the command text of a cutter or
// plotter, with every command word taken from the job's device record. On top of the plain
// translation it applies the device's axis orientation, repeats the job for copies, cuts long
// jobs in bands with a pause between them, compensates a drag knife's offset at corners and can
// cut paths as dashes.
#pragma once

#include <string>
#include <vector>

#include "plotsend/tilejob.h"

// Where the writer's texts go: the port output of the sender, or a test's recorder.
class CCutterTextSink {
public:
    virtual ~CCutterTextSink() = default;
    // 1 when the text was written, 0 when the write failed or was stopped.
    virtual int WriteText(const char* text) = 0;
    // The write delay of the device record (milliseconds before each port write).
    virtual void SetWriteDelay(int) {}
    // Between bands on a serial or parallel port: tell the operator and wait for the answer.
    virtual void WaitBetweenBands() {}
    // After each path on a serial, parallel or plot-file port: dispatch one pending message.
    virtual void DispatchOneMessage() {}
    // The operator's stop request.
    virtual bool StopRequested() const { return false; }
    // Progress through the paths of a pass, 0 to 100.
    virtual void SetProgress(int) {}
};

// Dash styles of the writer.
enum : int { kDashContinuous = 0, kDashDashed = 1 };

class CCutCommandWriter {
public:
    explicit CCutCommandWriter(CCutterTextSink& sink) : m_sink(sink) {}

    // Writes the whole command text of the job: 1 when written, 0 when a write failed or was
    // stopped (nothing is written after that write, except the pen-up that ends its path).
    int WriteJob(const CTileJob& job);

    // State kept by the sender across paths and files.
    tagSTEPPOINT m_knifeDir{0, 0}; // offset vector of the last segment written
    int m_nPortKind = kPortCom;    // kind of the port the text goes to
    int m_bCompensate = 1;         // 0: the knife offset counts as 0
    int m_nDashStyle = kDashContinuous;
    double m_dDashLength = 5.0; // mm
    double m_dGapLength = 1.0;  // mm
    bool m_bSending = false;    // set at the start of a file; the sender clears it after the file

    // Device orientation of a point for the current job (material W x H steps).
    tagSTEPPOINT Orient(tagSTEPPOINT p) const;

private:
    struct Band {
        long left, top, right, bottom;
    };

    int Write(const std::string& text);
    int WritePaths(long dx, long dy);
    int WriteBandedPath(std::vector<tagSTEPPOINT>& points, long dx, long dy);
    int WriteDashed(const std::vector<tagSTEPPOINT>& points, long dx, long dy);
    int WritePlain(const std::vector<tagSTEPPOINT>& points, long dx, long dy);
    int WriteFeed(long v);
    std::string Move(const std::string& word, tagSTEPPOINT p) const;

    CCutterTextSink& m_sink;
    const CTileJob* m_job = nullptr;
    int m_nOrientation = 1;
    long m_W = 0, m_H = 0;
    long m_k = 0; // knife offset of this file, 0 when off
    bool m_bBanding = false;
    Band m_band{};
    std::string m_up, m_down, m_sep, m_term, m_init, m_feed, m_end;
    std::vector<tagSTEPPOINT> m_points; // reused point buffer
    std::vector<Band> m_boxes;          // step box of each path of the job
};

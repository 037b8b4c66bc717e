// The controller connection seam: what the suite calls of the outside controller library (one
// connection object per controller, and its free functions), as an interface. The library itself
// is not part of the suite; tests and the stand-in use the scripted fake of fakeusbdevcnnt.h.
// int results: non-zero is success.
#pragma once

#include <atomic>
#include <cstdint>

#include "jobwriters/cmdpara.h"
#include "jobwriters/devicepara.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#ifndef SUITE_GUID_DEFINED
#define SUITE_GUID_DEFINED
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
#endif

// Messages the library posts to the window a call names.
constexpr UINT WM_TRANSFINISH = 0x7934;     // transfer done
constexpr UINT WM_TRANSSIZE = 0x7935;       // lParam: bytes sent
constexpr UINT WM_USBSTATUSREPORT = 0x7938; // lParam: status record
constexpr UINT WM_ERRORREPORT = 0x7939;     // answered 1

constexpr int kDevicePathSize = 256;

class CUSBDevCnnt {
public:
    virtual ~CUSBDevCnnt() = default;

    // Connection.
    virtual void SetNewDeviceName(char* path) = 0; // 256-byte path
    virtual int OpenUSBDevice(HWND notify, int afterChoice) = 0;
    virtual int InitDevPara() = 0;
    virtual int CloseUSBDevice() = 0;
    virtual int IsDeviceOpen() = 0;

    // Identity.
    virtual int GetDeviceAuth(int& kind, int& a, int& b, int& c) = 0; // kind 0 to 5
    virtual int GetUserName(char* name) = 0;                          // the stored 12 characters
    virtual int SetUserName(char* name) = 0;
    // Model text in bytes 0-11, 16-bit width, height, depth at bytes 14, 16, 18.
    virtual int ReportDevParas(char* report) = 0;

    // Files.
    virtual int GetFileNumber() = 0; // negative on failure
    virtual int ReadFileList(int count) = 0;
    virtual int GetFileName(int i, CString& name) = 0;
    virtual int GetFileLength(int i, DWORD& size, DWORD& dosTime, int& number) = 0;
    virtual int FinishFileList() = 0;
    virtual int DelSlctFile(HWND notify, int number, int lastOfBatch) = 0;
    virtual int FormatDisk(HWND notify) = 0;
    virtual int StartWork(HWND notify, int number, int startMode) = 0; // mode 0 to 3
    virtual int PauseCurrJob(HWND notify, int number) = 0;             // number or 0xFFFF
    virtual int IsJobSendFinish() = 0;
    virtual int TransDataToDisk(HWND notify, CString source, CString storedName, int controllerData, int a,
                                int b, int startAtOnce) = 0;

    // Motion.
    virtual int SendDeviceCommand(HWND notify, tagCMDPARA& command) = 0;
    virtual int MoveTo(double x, double y, double z, int mode) = 0; // mode 4 or 5
    virtual int GetCurPos(float pos[3], int kind) = 0;              // 3 machine, 2 work
    virtual int QueryCorPos(int kind) = 0;
    virtual int IsCorChange() = 0;
    virtual int SetOrg(int origin) = 0;
    virtual int GetOrgString(CStringArray& origins) = 0;
    virtual int MM2Pulse(double mm, BYTE axis) = 0;
    virtual int GetPulsePerCircle(int axis) = 0;
    virtual int GetAxisZNumber() = 0;

    // Parameters.
    virtual int GetPara(int id, int& value) = 0; // non-zero when known
    virtual int SetPara(int id, int& value) = 0;
    virtual DWORD GetParaFlag() = 0; // bit = id of an answered parameter
    virtual void SetParaFlag(DWORD flags) = 0;

    // Read directly by the panel, from its window's thread and its parameter reader's thread, and
    // written by the library's own thread: atomic.
    std::atomic<int> m_bNeedReopen{0};
    std::atomic<int> m_nWorkState{0}; // 0 idle, 1 busy, 2 as idle
    std::atomic<int> m_bCmdBusy{0};
    std::atomic<int> m_bConnected{0};
    std::atomic<int> m_bUDisk{0};
    std::atomic<int> m_nCmdCount{0};
    std::atomic<WORD> m_wZAxis{0}; // bits 0-7 active Z, 8-15 enabled-Z mask; the panel writes it
    std::atomic<BYTE> m_byZAxisNext{0};
};

// The library's free functions.
class ControllerLibrary {
public:
    virtual ~ControllerLibrary() = default;
    // The count of the class's device interfaces; with a buffer, their paths in 256-byte slots.
    virtual int EnumUsbDevice(const GUID* cls, char* paths) = 0;
    virtual int IsFileDspData(CString& path) = 0;
    // The active controller's records: non-zero when read.
    virtual int GetActiveDeviceParas(tagDEVICEPARA& device, tagSPEEDPARA& cutting,
                                     tagSPEEDPARA& scanning) = 0;
    virtual int WriteActiveDeviceParas(tagDEVICEPARA& device, tagSPEEDPARA& cutting,
                                       tagSPEEDPARA& scanning) = 0;
};

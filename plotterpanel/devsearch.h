// Device discovery and selection: USB controllers of the configured controller family and
// drive markers (".vrg" files in the root of mounted disk volumes), the device list that asks
// each device for its name, model, kind and size, and the device type name of the device menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobwriters/usbdevcnnt.h"
#include "platform/devices/usb.h"
#include "platform/ui/dialog.h"
#include "platform/ui/reportctl.h"
#include "plotterpanel/ctrlrecords.h"

// The interface class of the controllers (the PDIUSBD12 board).
inline constexpr GUID kControllerGuid = {
    0x77F49320, 0x16EF, 0x11D2, {0xAD, 0x51, 0x00, 0x60, 0x97, 0xB5, 0x14, 0xDD}};

namespace plotterpanel {

// The controller library's enumeration over USB: the devices of the controller family of the
// settings file (section "Controller" of platform/devices' settings file), in the back-end's
// order, at most 128. With a buffer it fills at most as many slots as its last count without one.
// The rest of the library stays the seam (its other calls answer 0).
class UsbControllerLibrary : public ControllerLibrary {
public:
    UsbControllerLibrary(platform::usb::Backend& backend, std::string settingsFile);
    int EnumUsbDevice(const GUID* cls, char* paths) override;
    int IsFileDspData(CString&) override { return 0; }
    int GetActiveDeviceParas(tagDEVICEPARA&, tagSPEEDPARA&, tagSPEEDPARA&) override { return 0; }
    int WriteActiveDeviceParas(tagDEVICEPARA&, tagSPEEDPARA&, tagSPEEDPARA&) override { return 0; }
    platform::usb::FamilyConfig Family() const;

private:
    platform::usb::Backend& m_backend;
    std::string m_settingsFile;
    int m_lastCount = 0;
};

// A marker is valid when it begins with "VRG", its own file name (no folder, upper case) and a
// zero byte.
bool IsVrgMarker(const uint8_t* data, size_t size, const std::string& fileName);
bool IsVrgMarkerFile(const std::string& path);

// Where the search looks: the library (the system one over libusb when NULL) and the mount table.
void SetDeviceSearchLibrary(ControllerLibrary* library);
void SetDeviceSearchMountTable(const std::string& mountTable);
// The markers of the drives, in drive order, skipping the volume whose serial is the setting
// ReservedVolumeSerial of section "Controller".
std::vector<std::string> FindDriveMarkers();

} // namespace plotterpanel

int EnumUSBDevNumbers();
// Fills at most as many report records as the last EnumUSBDevNumbers counted.
int EnumSlctUSBDevice(HWND owner, CUSBDevCnnt* connection, tagUSBDEVREPORTPARA* reports);
int SlctUSBDevice(HWND owner, CUSBDevCnnt* connection);
CString GetUSBDeviceTypeName(int kind, int connection);

// The device list (template 21005): asks one device per 100 ms tick.
class CDlgDevList : public CDialog {
public:
    CDlgDevList(const std::vector<std::string>& paths, tagUSBDEVREPORTPARA* reports, CUSBDevCnnt* connection,
                CWnd* parent = nullptr);
    int m_nChosen = 0;
    int m_nNext = 0;
    int m_nTicks = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

private:
    void Select(int index);
    std::vector<std::string> m_paths;
    tagUSBDEVREPORTPARA* m_reports;
    CUSBDevCnnt* m_pCnnt;
    CListCtrl m_list;
    DWORD m_startTick = 0;
};

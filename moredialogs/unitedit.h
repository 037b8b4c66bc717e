// Unit-aware edit boxes: lengths are held in millimetres and speeds in the internal speed unit,
// but shown and typed in the unit of the system parameters (record 8 for lengths, 33 for
// speeds), with that unit's decimals, a spin button (id 10000) and a unit label (id 0xFFFF).
//
// A missing unit record, or one whose factor is not above 0, counts as millimetres with factor 1
// (lengths: 2 decimals, step 0.1; speeds: 2 decimals, step 1). Decimals are kept to 0..9.
#pragma once

#include <cstddef>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"

// System parameter records of the units.
constexpr int kSysParaLengthUnit = 8;
constexpr int kSysParaSpeedUnit = 33;

#pragma pack(push, 1)

// The unit record of the system parameters, 40 bytes.
struct tagUNITPARA {
    INT nUnitCode;       // 0: position of the unit in the settings dialog's list + 1
    double dFactor;      // 4: internal value = shown value x factor
    INT nDecimals;       // 12: decimals shown
    double dStep;        // 16: spin step, in shown units
    char szUnitName[16]; // 24: label beside the edit
};

#pragma pack(pop)

static_assert(sizeof(tagUNITPARA) == 40);
static_assert(offsetof(tagUNITPARA, dFactor) == 4 && offsetof(tagUNITPARA, nDecimals) == 12 &&
              offsetof(tagUNITPARA, dStep) == 16 && offsetof(tagUNITPARA, szUnitName) == 24);

// The unit record of the system parameters (kSysParaLengthUnit or kSysParaSpeedUnit), with the
// millimetre fallback above.
tagUNITPARA ReadUnitPara(int id);

// value / factor rounded to the unit's decimals, halves away from zero.
float RoundForDisplay(double value, const tagUNITPARA& unit);

// The common part of CEditMetric and CEditSpeed: the spin, the label and the unit's
// conversions.
class CUnitEdit : public CEdit {
    DECLARE_DYNAMIC(CUnitEdit)
public:
    // Makes the spin (id 10000, the edit its buddy) and the label (id 0xFFFF) beside the edit,
    // as children of the edit's parent; the label takes the right end of the edit's rectangle.
    // Called once the edit is attached to its control; a second call does nothing.
    void CreateSpin();
    // The edit's number (0 when it is not one) - delta x step, shown with the unit's decimals;
    // a result below 0.00001 in magnitude is 0.
    void UpdateSpin(int delta);
    // The spin is disabled while the edit is read-only.
    int SetReadOnly(int readOnly);
    // Shows or hides the spin and the label with the edit.
    int ShowWindow(int show);
    void SetInitValue(float value);
    // The edit's number x factor.
    float GetLastValue();

    // The unit the conversions use now.
    virtual tagUNITPARA Unit() const { return m_unit; }

    CSpinButtonCtrl m_spin;
    CStatic m_label;

protected:
    CUnitEdit(const tagUNITPARA& unit, int labelWidth) : m_unit(unit), m_labelWidth(labelWidth) {}
    CString Shown(double value) const;

    tagUNITPARA m_unit;
    int m_labelWidth;
};

// A length edit: its unit record is read from the system parameters when it is constructed.
class CEditMetric : public CUnitEdit {
    DECLARE_DYNAMIC(CEditMetric)
public:
    CEditMetric();
    // The edit's own unit becomes code with factor 1, 0 decimals and step 1; the label shows
    // string 44143 for a code other than 0, else nothing.
    void SetNewUnit(int code);
};

// A speed edit: its conversions read the speed unit record again on every call.
class CEditSpeed : public CUnitEdit {
    DECLARE_DYNAMIC(CEditSpeed)
public:
    CEditSpeed();
    tagUNITPARA Unit() const override;
};

// Exchange of a length in millimetres with a CEditMetric of the dialog (its unit gives factor
// and decimals; another control uses the length unit of the system parameters). Saving goes
// through the float exchange (which refuses what is not a number), then multiplies by the
// factor; loading shows the value / factor rounded to the decimals.
void DDX_TextMetric(CDataExchange* pDX, int nIDC, float& value);
// The same with the speed unit of the system parameters, for any edit.
void DDX_TextSpeed(CDataExchange* pDX, int nIDC, float& value);
// Accepts every value.
void DDV_NonNegativeDouble(CDataExchange* pDX, const double& value);

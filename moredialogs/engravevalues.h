// What the engraving setup dialogs show, and how it maps to and from the style and knife
// records: one value set per dialog, the style it builds (GetGraveStyle) and the values a stored
// style opens with. Lengths are millimetres and speeds the internal speed unit, as stored; the
// dialogs convert them for display through their unit edits.
#pragma once

#include "moredialogs/gravestyle.h"
#include "moredialogs/knifestore.h"

// --- Shared pieces ---

// A fill ("sweep") kind: 0..3, 5 or 21. Its sweep angle: 90, 45, 135 for kinds 1, 2, 3, else 0.
bool IsFillKind(int kind);
int FillAngleOfKind(int kind);
// The angled fill kind of a fill angle: 1 for 90, 2 for 45, 3 for 135, 0 for any other angle.
int FillKindOfAngle(int degrees);
// The spin rule of the integer edits: value - delta, kept within [low, high].
int SpinInt(int value, int delta, int low, int high);

// The slant-line (sloped plunge) setting of a knife: mode 0 none, 1..3, and two values.
struct SlantSettings {
    int mode = 0;
    float first = 0;
    float second = 0;
};
SlantSettings SlantOf(const tagGRAVEKNIFEPARA& knife);
void SetSlant(tagGRAVEKNIFEPARA& knife, const SlantSettings& slant);

// --- Bridge dialog ---

struct BridgeValues {
    int bridgesOn = 0;
    int mode = 0; // 0 by number, 1 by spacing
    double height = 0;
    double length = 0;
    int number = 0;
    double spacing = 0;
};
void LoadBridgeValues(const tagGRAVEKNIFESTYLE& style, BridgeValues& v);
// Writes the bridge fields; a length below 0.00001 becomes 0.1 (in v as well).
void StoreBridgeValues(BridgeValues& v, tagGRAVEKNIFESTYLE& style);

// --- Entry/exit dialog ---

struct EntryExitValues {
    int entryChoice = 0; // radio index 0..2
    int entryOption = 0;
    double entryAngle = 0;
    int exitChoice = 0;
    int exitOption = 0;
    double exitAngle = 0;
    int optionA = 0;
    int optionB = 0;
    double overlap = 0;
};
void LoadEntryExitValues(const tagGRAVEKNIFESTYLE& style, EntryExitValues& v);
void StoreEntryExitValues(const EntryExitValues& v, tagGRAVEKNIFESTYLE& style);

// --- Angular dialog (kind 28) ---

struct AngularValues {
    float depth = 0;
    float passDepth = 0;
    float secondLength = 0;
    float thirdLength = 0;
    float feedSpeed = 0;
    int spindle = 0;
    int overlapPercent = 0;
    int toolNo = 0;
    int kindSwitch = 0;
    int direction = 0;
    int segmentChoice = 0;
};
void LoadAngularValues(const tagGRAVEKNIFESTYLE& style, AngularValues& v);
tagGRAVEKNIFESTYLE BuildAngularStyle(const tagGRAVEKNIFESTYLE& stored, const AngularValues& v);
// The depth the knife needs for the largest carving depth: largest / tan(angle x 0.0174532925),
// the angle being the knife's field at offset 72; 0 when the tangent is not positive.
double AngularNeededDepth(double largestDepth, const tagGRAVEKNIFEPARA& knife);
// The passes of the preview: d = min(depth, needed), n = d / pass truncated, plus one when more
// than 0.00001 is left. 0 for a pass depth that is not positive (or d not positive).
int AngularPassCount(double depth, double neededDepth, double passDepth);

// --- Centre-line dialog (kind 26) ---

struct CenterLineValues {
    float depth = 0;
    float secondLength = 0;
    float splitStep = 0;
    float feedSpeed = 0;
    int spindle = 0;
    int toolNo = 0;
    int centreSwitch = 0;
    int splitDepth = 0;
    int depthMode = 0;
};
void LoadCenterLineValues(const tagGRAVEKNIFESTYLE& style, CenterLineValues& v);
// Starts from 220 zero bytes.
tagGRAVEKNIFESTYLE BuildCenterLineStyle(const CenterLineValues& v);

// --- Curved-surface dialog (kind 29) ---

struct CurveValues {
    float depth = 0; // D
    float width = 0; // W
    float extraWidth = 0;
    float topAngle = 0;
    float bottomAngle = 0;
    float feedSpeed = 0;
    int spindle = 0;
    int overlapPercent = 0;
    int toolNo = 0;
    int direction = 0;
    int profileSwitch = 0;
};
void LoadCurveValues(const tagGRAVEKNIFESTYLE& style, CurveValues& v);
tagGRAVEKNIFESTYLE BuildCurveStyle(const tagGRAVEKNIFESTYLE& stored, const CurveValues& v);

// Dragging the curve handle: the box of the preview (origin, scale s, W x D) and the pointer.
struct CurveBox {
    int originX = 0;
    int originY = 0;
    double scale = 1;
    double width = 0; // W
    double depth = 0; // D
};
// The pointer clamped into the box (the far limits cut to whole pixels), then the top angle
// asin(dx / |(dx, dy)|) and the bottom angle asin(|dy - sD| / |(dx - sW, dy - sD)|), in degrees;
// an angle whose two legs are both zero keeps its value.
void DragCurveHandle(const CurveBox& box, int x, int y, float& topAngle, float& bottomAngle);

// --- Inlay dialogs ---

// What both inlay dialogs show.
struct EmbedValues {
    float depth = 0;
    float clearance = 0;
    float splitStep = 0;
    float feedSpeed = 0;
    int spindle = 0;
    int toolNo = 0;
    int splitDepth = 0;
    int direction = 0;
};

struct EmbedFemaleValues : EmbedValues {
    int fill = 0;
    int fillStyle = 0; // 0 at the fill angle, 1 kind 5
    int fillAngle = 0;
    int overlapPercent = 0;
    int fillOption = 0;
};
void LoadEmbedFemaleValues(const tagGRAVEKNIFESTYLE& style, EmbedFemaleValues& v);
tagGRAVEKNIFESTYLE BuildEmbedFemaleStyle(const tagGRAVEKNIFESTYLE& stored, const EmbedFemaleValues& v);

struct EmbedMaleValues : EmbedValues {};
void LoadEmbedMaleValues(const tagGRAVEKNIFESTYLE& style, EmbedMaleValues& v);
tagGRAVEKNIFESTYLE BuildEmbedMaleStyle(const tagGRAVEKNIFESTYLE& stored, const EmbedMaleValues& v);

// --- Intelligent dialog ---

struct IntelligentValues {
    float depth = 0;
    float secondLength = 0;
    float thirdLength = 0;
    float splitStep = 0;
    int splitDepth = 0;
    float feedSpeed1 = 0;
    float feedSpeed2 = 0;
    int spindle1 = 0;
    int spindle2 = 0;
    int toolNo1 = 0;
    int toolNo2 = 0;
    int overlapPercent = 0;
    int fillAngle = 0;
    int secondFillStyle = 0; // 1: kind 5
    int fillOption = 0;
    int direction = -1;
};
void LoadIntelligentValues(const tagGRAVEKNIFESTYLE& style, IntelligentValues& v);
tagGRAVEKNIFESTYLE BuildIntelligentStyle(const tagGRAVEKNIFESTYLE& stored, const IntelligentValues& v);

// --- Spiral dialog ---

struct SpiralValues {
    float rate = 100.0f; // percent
    float turns = 2.0f;
    int kind = 0;
};
// The rate spin: by 1 against the delta, kept within 0..100; the turns spin by 0.1.
float SpinSpiralRate(float rate, int delta);
float SpinSpiralTurns(float turns, int delta);

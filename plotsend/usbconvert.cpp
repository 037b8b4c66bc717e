#include "plotsend/usbconvert.h"

size_t CUsbTextConverter::Convert(std::string& input, std::string& output) {
    size_t i = 0;
    while (i < input.size()) {
        const char b = input[i++];
        bool closedPair = false;
        if (b == ',' && m_bPenDown) {
            m_nPair ^= 1;
            if (m_nPair == 0) {
                output += ";\r\nPD";
                closedPair = true;
            } else {
                output += ',';
            }
        } else {
            output += b;
        }
        if (b == 'D') {
            m_bPenDown = true;
            m_nPair = 0;
        }
        if (m_bPenDown && b == ';') m_bPenDown = false;
        if (b == ';') output += "\r\n";
        // A piece ends at a boundary once it is long enough, and in any case before the
        // buffer of the device's pipe would overflow.
        if ((output.size() >= kChunk && (closedPair || b == ';')) || output.size() >= kOutCap) break;
    }
    input.erase(0, i);
    return i;
}

bool CUsbTextConverter::StopCut(std::string& output) {
    const size_t lf = output.find('\n');
    if (lf == std::string::npos) {
        output += "SP0;";
        return false;
    }
    output.erase(lf + 1);
    output += "SP0;";
    return true;
}

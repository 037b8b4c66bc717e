// The text conversion of the USB pipe cutter: every coordinate pair of a pen-down command
// becomes a line of its own ("PD10,20,30,40;" gives "PD10,20;" CR LF "PD30,40;" CR LF), and every
// command ends its line. The input is converted in pieces of a little over 4096 bytes of output,
// each ending at a command or pair boundary.
#pragma once

#include <string>

class CUsbTextConverter {
public:
    static constexpr size_t kChunk = 4096;  // a conversion may end once the output is this long
    static constexpr size_t kOutCap = 8176; // and always ends here, inside an 8192-byte buffer

    // Converts the front of input and appends it to output; what was not converted stays in
    // input for the next call. Returns the number of input bytes used.
    size_t Convert(std::string& input, std::string& output);

    // The operator's stop: the output is cut after its first line and "SP0;" appended (the
    // send is then cut: true); without a complete line "SP0;" is appended and false returned.
    static bool StopCut(std::string& output);

private:
    bool m_bPenDown = false;
    int m_nPair = 0; // commas seen in the current pair of a pen-down command
};

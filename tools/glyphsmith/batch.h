// The batch entry: glyphsmith --batch COMMAND [options] runs one conversion without a display,
// with the conversion dialog's fields given as options, and prints the progress lines.
//
//   COMMAND  gbk | english | russian | all-single-line | english-single | bmp1616
//   --face NAME     the TrueType face (UTF-8)         --file PATH   the target file
//   --size N        the size (512)                    --bold 0|1    bold (1)
//   --stroke 0|1    single lines per ring group (1)
//   --range XXXX-YYYY  the double-byte codes to visit, hexadecimal (all)
//
// The exit status is 0 when the run finished, 1 with the cause on standard error otherwise.
#pragma once

#include <iosfwd>

namespace glyphsmith {

int RunBatch(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace glyphsmith

/*
 * Runs one glyph conversion from command-line arguments and turns its outcome into an exit status.
 * RunBatch collects the options as text, checks them, and then hands a document, a memory DC and a
 * StreamHost to CGlyphRuns, which does the conversion chosen by the command word. Progress flows
 * back through the host to the output stream. Text is UTF-8 outside and GBK inside, so it is
 * converted at this border in both directions.
 */
#include "tools/glyphsmith/batch.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/gdi/dc.h"
#include "tools/glyphsmith/glyphruns.h"
#include "tools/glyphsmith/glyphsmithdoc.h"

namespace glyphsmith {

namespace {

// Progress to standard output; nothing ever asks to stop, overlaps go on ("continue").
class StreamHost : public CGlyphRunHost {
public:
    // Keeps a reference, so the stream must outlive the host.
    explicit StreamHost(std::ostream& out) : m_out(out) {}
    void Progress(const CString& line) override { m_out << platform::GbkToUtf8(line.GetString()) << '\n'; }
    void Show() override {}
    BOOL StopRequested() override { return FALSE; }
    PauseResult Pause(int) override { return kPauseDone; }
    int ErrorFound() override { return IDOK; }
    void Message(const CString& text) override { m_out << platform::GbkToUtf8(text.GetString()) << '\n'; }

private:
    std::ostream& m_out;
};

// Reads "B0A1-F7FE" as 0xB0A1 to 0xF7FE: the first number must end exactly at the dash and the
// second at the end of the string. "B0A1" fails for want of a dash, "F7FE-B0A1" because the order
// is reversed. On failure the range is left untouched.
bool ParseRange(const std::string& s, CodeRange& range) {
    const size_t dash = s.find('-');
    if (dash == std::string::npos) return false;
    char* end = nullptr;
    const unsigned long a = std::strtoul(s.c_str(), &end, 16);
    if (end != s.c_str() + dash) return false;
    const unsigned long b = std::strtoul(s.c_str() + dash + 1, &end, 16);
    // The limit of 0xFFFF makes the two WORD casts below lossless.
    if (*end || a > 0xFFFF || b > 0xFFFF || a > b) return false;
    range.first = WORD(a);
    range.last = WORD(b);
    return true;
}

} // namespace

int RunBatch(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::string command;
    // These defaults are overwritten by options given. Reading another key that was not given
    // yields an empty string, which is how a missing face or file is noticed further down.
    std::map<std::string, std::string> options = {{"size", "512"}, {"bold", "1"}, {"stroke", "1"}};
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        // An option takes the argument after it as its value, so one standing last on the line
        // falls through to the error.
        if (a == "--batch" && k + 1 < argc) {
            command = argv[++k];
        } else if (a.rfind("--", 0) == 0 && k + 1 < argc) {
            options[a.substr(2)] = argv[++k];
        } else {
            err << "glyphsmith: unknown argument \"" << a << "\"\n";
            return 1;
        }
    }
    const CString face(platform::Utf8ToGbk(options["face"]).c_str());
    CString file(platform::Utf8ToGbk(options["file"]).c_str());
    const int size = std::atoi(options["size"].c_str());
    const BOOL bold = options["bold"] != "0", stroke = options["stroke"] != "0";
    CodeRange range;
    // Tests with count because operator[] would insert an empty entry; without the option the
    // range stays as CodeRange constructs it.
    if (options.count("range") && !ParseRange(options["range"], range)) {
        err << "glyphsmith: the range \"" << options["range"]
            << "\" is not two hexadecimal codes XXXX-YYYY\n";
        return 1;
    }
    if (file.IsEmpty() || (face.IsEmpty() && command != "")) {
        err << "glyphsmith: --batch needs --face and --file\n";
        return 1;
    }
    // atoi gives 0 for text that does not start with a number, so the lower bound rejects that as
    // well.
    if (size < 1 || size > 4096) {
        err << "glyphsmith: the size " << options["size"] << " is outside 1 to 4096\n";
        return 1;
    }

    // The document, host and DC are declared before runs, so they are destroyed after it.
    CGlyphsmithDoc doc;
    StreamHost host(out);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CGlyphRuns runs(doc, host, dc);
    RunResult result;
    try {
        CString f(face);
        if (command == "gbk") {
            result = runs.ConvertGBKFont(f, file, range);
        } else if (command == "english") {
            result = runs.ConvertEnglish(face, file, size, bold);
        } else if (command == "russian") {
            result = runs.ConvertRussian(face, file, size);
        } else if (command == "all-single-line") {
            result = runs.AllSingleLine(face, file, size, bold, range);
        } else if (command == "english-single") {
            result = runs.EnglishSingle(face, file, size, bold, stroke);
        } else if (command == "bmp1616") {
            // Creating the file empties an existing one. Opening, writing and closing all happen
            // inside the try block, so a file error ends up as a message and status 1.
            CFile target(file.GetString(), CFile::modeCreate | CFile::modeWrite);
            result = runs.WriteBitmapFont(face, target);
            target.Close();
        } else {
            err << "glyphsmith: unknown batch command \"" << command << "\"\n";
            return 1;
        }
    } catch (CException& e) {
        char text[512] = "";
        e.GetErrorMessage(text, sizeof text);
        err << "glyphsmith: " << platform::GbkToUtf8(text) << '\n';
        return 1;
    }
    // A run can end badly without an exception, so the result kind is tested too: a failed run
    // brings its own cause, a stopped one does not.
    if (result.kind == RunResult::kFailed) {
        err << "glyphsmith: " << platform::GbkToUtf8(result.cause.GetString()) << '\n';
        return 1;
    }
    if (result.kind == RunResult::kStopped) {
        err << "glyphsmith: the run was stopped\n";
        return 1;
    }
    out << "Done: " << result.written << " glyphs written to " << platform::GbkToUtf8(file.GetString())
        << '\n';
    return 0;
}

} // namespace glyphsmith

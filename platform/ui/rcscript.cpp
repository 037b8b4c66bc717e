/*
 * Turns the text of a resource script into a ResourceBundle of strings, dialogs, menus, toolbars,
 * accelerators and file references. The Lexer cuts the text into tokens on demand, and the Parser
 * looks at one token at a time to choose the block to read and fill in. Both throw a ParseError
 * carrying a line at the first mistake, and ParseResourceScript turns it into its error text. The
 * result is built in a local bundle and moved to the caller's after the whole script has been
 * read. Texts for display are converted from UTF-8 to GBK on the way; resource names, accelerator
 * keys and file paths are not.
 */
#include "platform/ui/rcscript.h"

#include <cctype>
#include <cstdlib>

#include "platform/base/codepage.h"

namespace platform::ui {

// Names are stored in upper case, so "MainBar" and "MAINBAR" make the same id. The cast to
// unsigned char is needed because toupper is undefined for negative values, which bytes above 0x7F
// may be.
ResId ResId::Name(std::string_view s) {
    ResId r;
    r.name.assign(s);
    for (char& c : r.name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

namespace {

// A number token uses the number field, the others use text. The default kind is End, so a fresh
// token already means the end of the script.
struct Token {
    enum Kind { End, Number, String, Word, Punct } kind = End;
    long long number = 0;
    std::string text; // strings: UTF-8 as written (escapes resolved); words; punctuation
    int line = 1;
};

// Thrown inside the parser only; ParseResourceScript turns it into its error result.
struct ParseError {
    // The line to report, counted from 1.
    int line;
    std::string what;
};

// Three bytes are enough because the caller passes what four hexadecimal digits can hold, at most
// 0xFFFF. For example 0x4E2D becomes E4 B8 AD.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// True when s is well-formed UTF-8 (no overlong forms, no surrogates).
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes the lead byte announces; cp starts with the payload
        // bits of that lead byte.
        int n;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= n; ++k) {
            // A sequence cut off by the end of the string is refused before the missing byte is
            // read.
            if (i + static_cast<size_t>(k) >= s.size()) return false;
            const unsigned char t = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Each length must be needed for its value. C1 81 decodes to 0x41, which fits in one byte,
        // so it is refused; four-byte forms must also stay within 0x10FFFF.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += static_cast<size_t>(n) + 1;
    }
    return true;
}

// Keeps a view of the script, not a copy, so the text must outlive the lexer. At the end of the
// text Next gives End however often it is called.
class Lexer {
public:
    explicit Lexer(std::string_view s) : m_s(s) {
        // A UTF-8 byte order mark is skipped; elsewhere outside a string its bytes would be an
        // unexpected character.
        if (m_s.substr(0, 3) == "\xEF\xBB\xBF") m_i = 3;
    }

    Token Next() {
        SkipBlanks();
        Token t;
        // Taken after the blanks, so it is the line on which the token starts.
        t.line = m_line;
        if (m_i >= m_s.size()) return t;
        const char c = m_s[m_i];
        if (c == '"') {
            t.kind = Token::String;
            t.text = ReadString();
            return t;
        }
        // A minus sign counts just when a digit follows directly; "- 5" ends in the error below.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '-' && m_i + 1 < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_i + 1])))) {
            t.kind = Token::Number;
            t.number = ReadNumber();
            return t;
        }
        // Case is kept, and the parser compares with upper-case keywords, so "dialog" is not
        // accepted for DIALOG.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t.kind = Token::Word;
            while (m_i < m_s.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_s[m_i])) || m_s[m_i] == '_'))
                t.text += m_s[m_i++];
            return t;
        }
        if (c == '{' || c == '}' || c == ',' || c == '|') {
            t.kind = Token::Punct;
            t.text = std::string(1, c);
            ++m_i;
            return t;
        }
        throw ParseError{m_line, std::string("unexpected character '") + c + "'"};
    }

private:
    void SkipBlanks() {
        // Loops because a comment may be followed by blanks and further comments. The comment's
        // newline is left for the blank loop, which counts it.
        for (;;) {
            while (m_i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_i]))) {
                if (m_s[m_i] == '\n') ++m_line;
                ++m_i;
            }
            if (m_i + 1 < m_s.size() && m_s[m_i] == '/' && m_s[m_i + 1] == '/') {
                while (m_i < m_s.size() && m_s[m_i] != '\n')
                    ++m_i;
                continue;
            }
            return;
        }
    }

    // Reads decimal or 0x hexadecimal with an optional minus sign. The token must end cleanly:
    // "12ab" and "0x1G" are errors, not a number followed by a word.
    long long ReadNumber() {
        const size_t start = m_i;
        if (m_s[m_i] == '-') ++m_i;
        int base = 10;
        if (m_i + 1 < m_s.size() && m_s[m_i] == '0' && (m_s[m_i + 1] == 'x' || m_s[m_i + 1] == 'X')) {
            base = 16;
            m_i += 2;
        }
        const size_t digits = m_i;
        while (m_i < m_s.size() && std::isxdigit(static_cast<unsigned char>(m_s[m_i]))) {
            // isxdigit also accepts a to f, so a decimal number has to stop at them here; the
            // check for a malformed number then reports them.
            if (base == 10 && !std::isdigit(static_cast<unsigned char>(m_s[m_i]))) break;
            ++m_i;
        }
        // Catches "0x" with nothing usable after it.
        if (m_i == digits) throw ParseError{m_line, "a number without digits"};
        if (m_i < m_s.size() && (std::isalnum(static_cast<unsigned char>(m_s[m_i])) || m_s[m_i] == '_'))
            throw ParseError{m_line, "a malformed number"};
        const std::string text(m_s.substr(start, m_i - start));
        // Leading zeros count towards the 16 digits. Sixteen decimal digits fit in a long long,
        // and a hexadecimal value too large for it is clamped by strtoll and refused by the next
        // test.
        if (m_i - digits > 16) throw ParseError{m_line, "a number out of range"};
        const long long v = std::strtoll(text.c_str(), nullptr, base);
        // Accepts both the unsigned and the signed 32-bit range, so that flags can be written
        // either way: -1 cast to DWORD gives 0xFFFFFFFF.
        if (v > 0xFFFFFFFFLL || v < -0x80000000LL) throw ParseError{m_line, "a number out of range"};
        return v;
    }

    std::string ReadString() {
        // A string cannot run over a line end, so its mistakes are reported on the line where it
        // opened.
        const int startLine = m_line;
        ++m_i;
        std::string raw;
        for (;;) {
            if (m_i >= m_s.size()) throw ParseError{startLine, "a string without its closing quote"};
            const char c = m_s[m_i++];
            if (c == '"') break;
            if (c == '\n') throw ParseError{startLine, "a string without its closing quote"};
            // As \u0000 is: a NUL would cut the text short wherever it is used.
            if (c == '\0') throw ParseError{startLine, "a NUL byte in a string"};
            if (c != '\\') {
                raw += c;
                continue;
            }
            if (m_i >= m_s.size()) throw ParseError{startLine, "a string without its closing quote"};
            const char e = m_s[m_i++];
            switch (e) {
            case '"':
                raw += '"';
                break;
            case '\\':
                raw += '\\';
                break;
            case 'n':
                raw += '\n';
                break;
            case 'r':
                raw += '\r';
                break;
            case 't':
                raw += '\t';
                break;
            case 'u': {
                // Tested once for all four digits, so the loop can read them without looking for
                // the end again.
                if (m_i + 4 > m_s.size()) throw ParseError{m_line, "\\u needs four hexadecimal digits"};
                unsigned cp = 0;
                for (int k = 0; k < 4; ++k) {
                    const char h = m_s[m_i++];
                    if (!std::isxdigit(static_cast<unsigned char>(h)))
                        throw ParseError{m_line, "\\u needs four hexadecimal digits"};
                    cp = cp * 16 +
                         static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(h))
                                                   ? h - '0'
                                                   : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
                }
                // Surrogate halves are refused even in pairs, so a character above U+FFFF has to
                // be written directly as UTF-8.
                if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
                    throw ParseError{m_line, "\\u of no character"};
                AppendUtf8(raw, cp);
                break;
            }
            default:
                throw ParseError{m_line, std::string("unknown escape \\") + e};
            }
        }
        // Checks the bytes copied straight from the script; those made from escapes are
        // well-formed already. Doing it here lets the conversion to GBK start from valid text.
        if (!ValidUtf8(raw)) throw ParseError{startLine, "a string that is not UTF-8"};
        return raw;
    }

    std::string_view m_s;
    size_t m_i = 0;
    int m_line = 1;
};

// m_tok is the next token not yet used. The constructor reads the first one, and each reading
// method starts on the first token of its item and leaves m_tok on the one after it. The
// constructor can therefore throw on a bad first token.
class Parser {
public:
    Parser(std::string_view s, const std::string& base) : m_lex(s), m_base(base) { Advance(); }

    void Script(ResourceBundle& b) {
        while (m_tok.kind != Token::End) {
            // A copy, because reading the block overwrites m_tok while the keyword's text and line
            // are still needed for choosing and for errors.
            const Token kw = ExpectWord();
            if (kw.text == "STRINGTABLE")
                StringTable(b);
            else if (kw.text == "DIALOG")
                Dialog(b);
            else if (kw.text == "MENU")
                Menu(b);
            else if (kw.text == "TOOLBAR")
                Toolbar(b);
            else if (kw.text == "ACCELERATORS")
                Accelerators(b);
            else if (kw.text == "BITMAP")
                File(b.bitmaps, false, kw);
            else if (kw.text == "CURSOR")
                File(b.cursors, true, kw);
            else if (kw.text == "ICON")
                File(b.icons, false, kw);
            else
                Fail(kw.line, "unknown resource kind " + kw.text);
        }
    }

private:
    [[noreturn]] void Fail(int line, const std::string& what) { throw ParseError{line, what}; }

    void Advance() { m_tok = m_lex.Next(); }

    // The kind is tested first: a punctuation token has exactly one character, while the text of
    // an End token is empty.
    bool IsPunct(char c) const { return m_tok.kind == Token::Punct && m_tok.text[0] == c; }
    bool IsWord(const char* w) const { return m_tok.kind == Token::Word && m_tok.text == w; }

    void Expect(char c) {
        if (!IsPunct(c)) Fail(m_tok.line, std::string("'") + c + "' expected");
        Advance();
    }

    Token ExpectWord() {
        if (m_tok.kind != Token::Word) Fail(m_tok.line, "a keyword expected");
        Token t = m_tok;
        Advance();
        return t;
    }

    // The argument names what was wanted and becomes the start of the error message.
    long long Number(const char* what) {
        if (m_tok.kind != Token::Number) Fail(m_tok.line, std::string(what) + " expected");
        const long long v = m_tok.number;
        Advance();
        return v;
    }

    UINT Id16(const char* what) {
        // Read before Number, which advances; afterwards m_tok could already be on a later line,
        // and the error would point there.
        const int line = m_tok.line;
        const long long v = Number(what);
        if (v < 0 || v > 0xFFFF) Fail(line, std::string(what) + " out of range 0..65535");
        return static_cast<UINT>(v);
    }

    int Coordinate() {
        const int line = m_tok.line;
        const long long v = Number("a coordinate");
        // The limits are those of a signed 16-bit value, so negative positions are allowed.
        if (v < -32768 || v > 32767) Fail(line, "a coordinate out of range");
        return static_cast<int>(v);
    }

    DWORD Flags() {
        // Flags are plain numbers joined by '|', with no symbolic names: "0x1 | 0x4" gives 5. The
        // first token that is not '|' ends the value.
        DWORD v = static_cast<DWORD>(Number("a number"));
        while (IsPunct('|')) {
            Advance();
            v |= static_cast<DWORD>(Number("a number"));
        }
        return v;
    }

    // Texts are GBK once read.
    std::string Text() {
        if (m_tok.kind != Token::String) Fail(m_tok.line, "a string expected");
        std::string s = platform::Utf8ToGbk(m_tok.text);
        Advance();
        return s;
    }

    // Keeps the UTF-8 as written, for names, keys and paths; Text is the converting counterpart.
    std::string RawString() {
        if (m_tok.kind != Token::String) Fail(m_tok.line, "a string expected");
        std::string s = m_tok.text;
        Advance();
        return s;
    }

    ResId Id() {
        const int line = m_tok.line;
        // The quotes decide: "5" in quotes is a name, while a bare 5 is the number. Number 0 and
        // an empty name are refused.
        if (m_tok.kind == Token::String) {
            const std::string s = RawString();
            if (s.empty()) Fail(line, "an empty resource name");
            return ResId::Name(s);
        }
        const long long v = Number("a resource id");
        if (v < 1 || v > 0xFFFF) Fail(line, "a resource id out of range 1..65535");
        return ResId::Number(static_cast<UINT>(v));
    }

    template <class Map> void Unique(const Map& m, const ResId& id, int line) {
        // Called as soon as the id is read, with the line of the definition. Each kind has a map
        // of its own, so a dialog and a menu may share an id.
        if (m.count(id)) Fail(line, "resource defined twice");
    }

    void StringTable(ResourceBundle& b) {
        Expect('{');
        // At the end of the script the token is neither '}' nor a number, so Id16 throws and a
        // missing brace cannot loop for ever. The other blocks end in the same way through their
        // own reads.
        while (!IsPunct('}')) {
            const int line = m_tok.line;
            const UINT id = Id16("a string id");
            // Several STRINGTABLE blocks fill the same map, so this also finds an id repeated in
            // another block.
            if (b.strings.count(id)) Fail(line, "string " + std::to_string(id) + " defined twice");
            b.strings[id] = Text();
        }
        Advance();
    }

    void Dialog(ResourceBundle& b) {
        const int line = m_tok.line;
        DialogTemplate d;
        d.id = Id();
        Unique(b.dialogs, d.id, line);
        d.x = Coordinate();
        d.y = Coordinate();
        d.cx = Coordinate();
        d.cy = Coordinate();
        Expect('{');
        // Items may come in any order. A repeated single item such as CAPTION replaces the earlier
        // one, while controls add up in script order.
        while (!IsPunct('}')) {
            const Token kw = ExpectWord();
            if (kw.text == "CAPTION") {
                d.caption = Text();
            } else if (kw.text == "STYLE") {
                d.style = Flags();
            } else if (kw.text == "EXSTYLE") {
                d.exStyle = Flags();
            } else if (kw.text == "FONT") {
                const long long size = Number("a point size");
                if (size < 1 || size > 255) Fail(kw.line, "a point size out of range");
                d.pointSize = static_cast<int>(size);
                d.faceName = Text();
            } else if (kw.text == "CLASS") {
                d.className = Text();
            } else if (kw.text == "MENU") {
                d.menu = Id();
            } else if (kw.text == "CONTROL") {
                DialogControl c;
                c.id = Id16("a control id");
                c.className = Text();
                c.text = Text();
                c.style = Flags();
                c.x = Coordinate();
                c.y = Coordinate();
                c.cx = Coordinate();
                c.cy = Coordinate();
                // The comma announces the optional extended style after the height; without it the
                // control keeps the default.
                if (IsPunct(',')) {
                    Advance();
                    c.exStyle = Flags();
                }
                d.controls.push_back(std::move(c));
            } else {
                Fail(kw.line, "unknown dialog item " + kw.text);
            }
        }
        Advance();
        // std::move is just a cast: d is emptied by the assignment, after d.id has been used to
        // find the place in the map. The other blocks store their results likewise.
        b.dialogs[d.id] = std::move(d);
    }

    UINT ItemFlags() {
        UINT f = 0;
        // Takes flag words in any number and order. The first token that is none of them stays in
        // m_tok for the caller, usually the next item or the closing brace.
        for (;;) {
            if (IsWord("CHECKED"))
                f |= MF_CHECKED;
            else if (IsWord("GRAYED"))
                f |= MF_GRAYED;
            else if (IsWord("DISABLED"))
                f |= MF_DISABLED;
            else if (IsWord("MENUBREAK"))
                f |= MF_MENUBREAK;
            else if (IsWord("MENUBARBREAK"))
                f |= MF_MENUBARBREAK;
            else if (IsWord("HELP"))
                f |= MF_HELP;
            else
                return f;
            Advance();
        }
    }

    void MenuItems(std::vector<MenuItemTemplate>& items, int depth) {
        // Bounds the recursion, so a script cannot exhaust the stack. The menu itself is depth 0,
        // so popups may nest 16 deep and the seventeenth is refused.
        if (depth > 16) Fail(m_tok.line, "menus nested too deeply");
        Expect('{');
        while (!IsPunct('}')) {
            const Token kw = ExpectWord();
            MenuItemTemplate item;
            if (kw.text == "ITEM") {
                item.id = Id16("a command id");
                item.text = Text();
                item.flags = ItemFlags();
            } else if (kw.text == "SEPARATOR") {
                item.flags = MF_SEPARATOR;
            } else if (kw.text == "POPUP") {
                item.text = Text();
                // MF_POPUP marks an item whose content is its own list; the call below fills that
                // list before the item is moved into its parent.
                item.flags = ItemFlags() | MF_POPUP;
                MenuItems(item.items, depth + 1);
            } else {
                Fail(kw.line, "unknown menu item " + kw.text);
            }
            items.push_back(std::move(item));
        }
        Advance();
    }

    void Menu(ResourceBundle& b) {
        const int line = m_tok.line;
        MenuTemplate m;
        m.id = Id();
        Unique(b.menus, m.id, line);
        MenuItems(m.items, 0);
        b.menus[m.id] = std::move(m);
    }

    void Toolbar(ResourceBundle& b) {
        const int line = m_tok.line;
        ToolbarTemplate t;
        t.id = Id();
        Unique(b.toolbars, t.id, line);
        t.buttonWidth = Coordinate();
        t.buttonHeight = Coordinate();
        if (t.buttonWidth <= 0 || t.buttonHeight <= 0) Fail(line, "a button size must be positive");
        Expect('{');
        while (!IsPunct('}')) {
            const Token kw = ExpectWord();
            if (kw.text == "BUTTON") {
                const UINT id = Id16("a command id");
                // Zero is how a separator is stored in the same list, so a button with that id
                // could not be told from one.
                if (id == 0) Fail(kw.line, "button id 0");
                t.buttons.push_back(id);
            } else if (kw.text == "SEPARATOR") {
                t.buttons.push_back(0);
            } else {
                Fail(kw.line, "unknown toolbar item " + kw.text);
            }
        }
        Advance();
        b.toolbars[t.id] = std::move(t);
    }

    void Accelerators(ResourceBundle& b) {
        const int line = m_tok.line;
        AcceleratorTable a;
        a.id = Id();
        Unique(b.accelerators, a.id, line);
        Expect('{');
        while (!IsPunct('}')) {
            AcceleratorEntry e;
            const int keyLine = m_tok.line;
            // Set for a "^" key so that it can be checked against VIRTKEY, which comes later in
            // the entry.
            bool control = false;
            if (m_tok.kind == Token::String) {
                const std::string k = RawString();
                if (k.size() == 2 && k[0] == '^' && std::isalpha(static_cast<unsigned char>(k[1]))) {
                    // Gives the control character that Ctrl with the letter types: "^C" becomes
                    // 'C' - 'A' + 1 = 3, and "^c" the same.
                    e.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(k[1])) - 'A' + 1);
                    control = true;
                } else if (k.size() == 1) {
                    // One byte, taken as unsigned so that it cannot turn into a negative value. A
                    // character of several UTF-8 bytes is longer than one and is refused.
                    e.key = static_cast<WORD>(static_cast<unsigned char>(k[0]));
                } else {
                    Fail(keyLine, "an accelerator key is one character");
                }
            } else {
                e.key = static_cast<WORD>(Id16("a key"));
            }
            e.cmd = static_cast<WORD>(Id16("a command id"));
            // Modifiers come in any number and order. ASCII clears what VIRTKEY sets, so the later
            // of the two wins.
            for (;;) {
                if (IsWord("VIRTKEY"))
                    e.fVirt |= FVIRTKEY;
                else if (IsWord("ASCII"))
                    e.fVirt &= static_cast<BYTE>(~FVIRTKEY);
                else if (IsWord("SHIFT"))
                    e.fVirt |= FSHIFT;
                else if (IsWord("CONTROL"))
                    e.fVirt |= FCONTROL;
                else if (IsWord("ALT"))
                    e.fVirt |= FALT;
                else if (IsWord("NOINVERT"))
                    e.fVirt |= FNOINVERT;
                else
                    break;
                Advance();
            }
            // Can be tested only after the modifiers are read, because VIRTKEY follows the key;
            // the line kept from the start of the entry is reported.
            if (control && (e.fVirt & FVIRTKEY)) Fail(keyLine, "\"^\" keys are characters, not virtual keys");
            a.entries.push_back(e);
        }
        Advance();
        b.accelerators[a.id] = std::move(a);
    }

    // Records where the file is without opening it, so a file that does not exist is no error
    // here.
    void File(std::map<ResId, FileResource>& map, bool hotSpot, const Token& kw) {
        FileResource f;
        f.id = Id();
        Unique(map, f.id, kw.line);
        const int line = m_tok.line;
        std::string path = RawString();
        if (path.empty()) Fail(line, "an empty file name");
        for (char& c : path)
            if (c == '\\') c = '/';
        // A path that does not start with a slash is taken from the base folder: with base "res",
        // "img\\a.bmp" in the script becomes "res/img/a.bmp".
        if (path[0] != '/') path = m_base + "/" + path;
        f.path = path;
        // The hot spot is optional, but once its first number is there the second must follow. For
        // bitmaps and icons a number here is left unread, and Script then reports that a keyword
        // is expected.
        if (hotSpot && m_tok.kind == Token::Number) {
            f.hotX = Coordinate();
            f.hotY = Coordinate();
        }
        map[f.id] = std::move(f);
    }

    Lexer m_lex;
    std::string m_base;
    Token m_tok;
};

} // namespace

bool ParseResourceScript(std::string_view utf8, const std::string& baseFolder, ResourceBundle& out,
                         std::string* error) {
    ResourceBundle b;
    // Carried over because the move at the end replaces the caller's whole bundle, its path
    // included.
    b.scriptPath = out.scriptPath;
    // The parser is made inside the try block because its constructor already reads a token. On an
    // error the caller's bundle is left untouched, and a null error pointer just drops the
    // message.
    try {
        Parser p(utf8, baseFolder);
        p.Script(b);
    } catch (const ParseError& e) {
        if (error) *error = "line " + std::to_string(e.line) + ": " + e.what;
        return false;
    }
    out = std::move(b);
    return true;
}

} // namespace platform::ui

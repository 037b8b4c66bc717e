// Resource scripts: the suite's own text form of a library's resources.
//
// A script is UTF-8 text (a leading byte-order mark is skipped). Texts are turned into GBK when
// the script is read; a character GBK lacks becomes '?'. Grammar:
//
//   script       = { resource }
//   resource     = stringtable | dialog | menu | toolbar | accelerators | bitmap | cursor | icon
//   id           = NUMBER | STRING           a number 1..65535, or a name (compared ignoring case)
//   stringtable  = "STRINGTABLE" "{" { NUMBER STRING } "}"            ids 0..65535, each once
//   dialog       = "DIALOG" id NUMBER NUMBER NUMBER NUMBER "{" { dialogitem } "}"
//                                             x y cx cy, in dialog units
//   dialogitem   = "CAPTION" STRING | "STYLE" flags | "EXSTYLE" flags | "FONT" NUMBER STRING
//                | "CLASS" STRING | "MENU" id
//                | "CONTROL" NUMBER STRING STRING flags NUMBER NUMBER NUMBER NUMBER [ "," flags ]
//                                             id, class, text, style, x y cx cy, extended style
//   menu         = "MENU" id "{" { menuitem } "}"
//   menuitem     = "ITEM" NUMBER STRING { itemflag } | "SEPARATOR"
//                | "POPUP" STRING { itemflag } "{" { menuitem } "}"
//   itemflag     = "CHECKED" | "GRAYED" | "DISABLED" | "MENUBREAK" | "MENUBARBREAK" | "HELP"
//   toolbar      = "TOOLBAR" id NUMBER NUMBER "{" { "BUTTON" NUMBER | "SEPARATOR" } "}"
//                                             button width and height; the image is the BITMAP
//                                             of the same id
//   accelerators = "ACCELERATORS" id "{" { key NUMBER { accflag } } "}"
//   key          = STRING                     one character; "^C" is Control+C
//                | NUMBER                     a virtual key (with VIRTKEY)
//   accflag      = "VIRTKEY" | "ASCII" | "SHIFT" | "CONTROL" | "ALT" | "NOINVERT"
//   bitmap       = "BITMAP" id STRING         an image file, relative to the script's folder
//   cursor       = "CURSOR" id STRING [ NUMBER NUMBER ]      file and hot spot
//   icon         = "ICON" id STRING
//   flags        = NUMBER { "|" NUMBER }
//
// NUMBER is decimal (an optional '-') or hexadecimal ("0x"). STRING is in double quotes, with
// the escapes \" \\ \n \r \t and \uXXXX, on one line, without NUL bytes. Keywords are upper
// case. "//" starts a comment that runs to the end of the line. Blanks and line ends only
// separate tokens, so a resource may span lines freely.
//
// Example:
//   STRINGTABLE {
//       44045 "Cutter sender"
//       53001 "中文"
//   }
//   DIALOG 102 0 0 240 120 {
//       CAPTION "Cutter sender"  STYLE 0x80C80040  FONT 8 "MS Sans Serif"
//       CONTROL 1 "BUTTON" "OK" 0x50010001 180 100 50 14
//   }
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace platform::ui {

// A resource id: a number, or a name (kept in upper case).
struct ResId {
    UINT number = 0;
    std::string name;

    static ResId Number(UINT n) { return ResId{n, {}}; }
    static ResId Name(std::string_view s);
    bool IsName() const { return !name.empty(); }
    bool operator<(const ResId& o) const { return number != o.number ? number < o.number : name < o.name; }
    bool operator==(const ResId& o) const { return number == o.number && name == o.name; }
};

struct DialogControl {
    UINT id = 0;
    std::string className;
    std::string text; // GBK
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    ResId id;
    std::string caption; // GBK
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    int pointSize = 0; // 0: no FONT given
    std::string faceName;
    std::string className;
    ResId menu;
    std::vector<DialogControl> controls;
};

// Menu item flags as AppendMenu takes them.
#define MF_STRING 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_SEPARATOR 0x0800
#define MF_HELP 0x4000

struct MenuItemTemplate {
    UINT id = 0;
    std::string text; // GBK
    UINT flags = 0;   // MF_*: MF_POPUP items hold `items`, MF_SEPARATOR items nothing
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    ResId id;
    std::vector<MenuItemTemplate> items;
};

struct ToolbarTemplate {
    ResId id;
    int buttonWidth = 0;
    int buttonHeight = 0;
    std::vector<UINT> buttons; // 0 for a separator
};

// Accelerator flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct AcceleratorEntry {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

struct AcceleratorTable {
    ResId id;
    std::vector<AcceleratorEntry> entries;
};

// A bitmap, cursor or icon: its file as a Linux path, and a cursor's hot spot.
struct FileResource {
    ResId id;
    std::string path;
    int hotX = 0;
    int hotY = 0;
};

struct ResourceBundle {
    std::string scriptPath;
    std::map<UINT, std::string> strings; // GBK
    std::map<ResId, DialogTemplate> dialogs;
    std::map<ResId, MenuTemplate> menus;
    std::map<ResId, ToolbarTemplate> toolbars;
    std::map<ResId, AcceleratorTable> accelerators;
    std::map<ResId, FileResource> bitmaps;
    std::map<ResId, FileResource> cursors;
    std::map<ResId, FileResource> icons;
};

// Scripts larger than this are not read (no genuine one comes near it).
constexpr size_t kMaxResourceScriptBytes = size_t(4) << 20;

// Parses a script. File names are taken relative to baseFolder (a Linux folder). On an error,
// returns false with "line N: what" in *error and leaves out unchanged.
bool ParseResourceScript(std::string_view utf8, const std::string& baseFolder, ResourceBundle& out,
                         std::string* error);

} // namespace platform::ui

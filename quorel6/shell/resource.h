// Resource and command ids of the main program; its resource library (mainuitext) carries the
// resources under the same numbers.
#pragma once

// Frames, templates, bars.
#define IDR_MAINFRAME 128   // main frame: caption, menu without a document, accelerators
#define IDR_QUOREL6TYPE 129 // the drawing template: its string and the menu with a document
#define IDR_TOOLBAR_STANDARD 128
#define IDR_TOOLBAR_TOOLS 130
#define IDR_TOOLBAR_VIEW 131

// The bars' window ids, which are also their toggle commands.
#define ID_BAR_STANDARD 0xE800 // the class library's toolbar id
#define ID_BAR_STATUS 0xE801
#define ID_BAR_TOOLS 0xE805
#define ID_BAR_VIEW 0xE806

// Status bar panes: the prompt, the pointer position and the size of the frame being dragged.
#define ID_INDICATOR_POSITION 35040
#define ID_INDICATOR_SIZE 35041

// Draw menu.
#define ID_DRAW_SELECT 35001    // selection mode
#define ID_DRAW_TEXT 35002      // text mode
#define ID_DRAW_UNROTATED 35003 // keep figures unrotated
#define ID_DRAW_RECT 32789
#define ID_DRAW_ROUNDRECT 32790
#define ID_DRAW_REVERSEROUNDRECT 32960

// View menu: the zoom and pan tools; the child frame's views.
#define ID_TOOL_ZOOMIN 32817
#define ID_TOOL_ZOOMOUT 32818
#define ID_TOOL_ZOOMRECT 32819
#define ID_TOOL_PAN 32820
#define ID_VIEW_DRAWING 33187
#define ID_VIEW_OUTPUT 33189

// Engrave menu: the knife library and the engraving setup dialogs.
#define ID_ENGRAVE_KNIVES 35010
#define ID_ENGRAVE_ANGULAR 35011
#define ID_ENGRAVE_CENTERLINE 35012
#define ID_ENGRAVE_CURVE 35013
#define ID_ENGRAVE_EMBEDMALE 35014
#define ID_ENGRAVE_EMBEDFEMALE 35015
#define ID_ENGRAVE_INTELLIGENT 35016

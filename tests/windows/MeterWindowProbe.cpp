// Reads what a user of the Windows program sees, from outside it:
//   meter_window_probe templates <flowtally.exe>
//     each dialog template of the program, made into its window here: the
//     caption, the size, every control in its order with its class, text,
//     style and rectangle, in the pixels of the running dialog's own font;
//   meter_window_probe meter <flowtally.exe>
//     the running meter: its place, size and styles, that Enter, Esc and a
//     close request leave it open, and the popup menu that WM_USER+1 opens:
//     it prints "menu <left> <top> <right> <bottom>" and waits for a line on
//     standard input (while the test reads the menu off the screen), then
//     closes the menu;
//   meter_window_probe menu <flowtally.exe>
//     waits for the popup menu (the test right-clicked the tray icon), at
//     the cursor; prints and waits as above; closes it;
//   meter_window_probe tip <flowtally.exe>
//     waits for a tooltip (the pointer rests on the tray icon) and prints
//     "tip <left> <top> <right> <bottom>" for the test to read it;
//   meter_window_probe forward <flowtally.exe>
//     puts a window of its own in front, prints "ready", waits for a line
//     (the window manager has focused it), and waits for the meter to come
//     to the front (the test left-clicked the tray icon, or started the
//     program a second time);
//   meter_window_probe about <flowtally.exe>
//     opens About from the meter's menu command: its link's text, style and
//     fitted place; prints "link <left> <top> <right> <bottom> <highlight
//     colour>" and waits for two lines (the test reads its colours off the
//     screen, away from it and with the pointer on it), then closes the box;
//   meter_window_probe place <flowtally.exe>
//     prints the meter window's "place <left> <top> <right> <bottom>";
//   meter_window_probe options <flowtally.exe>
//     opens Options from the meter's menu, prints "interface <the selected
//     interface>", switches "Transparent text" on and presses OK;
//   meter_window_probe settings <flowtally.exe>
//     opens Options from the meter's menu and reads the controls of
//     flowtally.ini's settings below the designed ones: their places, texts,
//     the tab order, the values shown (flowtally.ini holds monthStartDay=99,
//     monthlyLimitBytes=1e30, rateUnit=nibbles and rememberPosition=true) and
//     the signs of the refused values; a limit typed wrong is named at OK;
//     then sets day 15, 1.5 GB, 75 %, IPv6 and the kilo of 1000, and
//     presses OK;
//   meter_window_probe again <flowtally.exe>
//     opens Options, Statistics and About in turn from the meter's menu
//     commands; puts a window of its own in front of each, prints "ready"
//     and waits for a line as "forward" does; each, asked for again, comes
//     forward and opens no second one; then closes it;
//   meter_window_probe balloon <flowtally.exe>
//     waits for a balloon of the tray icon (a visible tooltip of any
//     process's with the data limit's words) and prints "balloon <its
//     text>" (Wine's balloon gives no title back);
//   meter_window_probe move <flowtally.exe> <x> <y>
//     moves the meter window's top-left corner to x, y;
//   meter_window_probe query-end|end-session <flowtally.exe>
//     asks the meter whether the Windows session may end (query-end), and
//     then ends it (end-session), as Windows does at a log-off;
//   meter_window_probe exit <flowtally.exe>
//     waits for the meter window, then ends the meter with Exit;
//   meter_window_probe statistics <flowtally.exe> <export file>
//     waits for the meter window and opens Statistics from its popup menu:
//     its controls at their places in the pixels of the running dialog, its
//     tab order, its list's columns and the rows of the Days and the Months
//     view (printed as "row <date>|<downloaded>|<uploaded>"); then "Chart",
//     printing "chart <left> <top> <right> <bottom>" and waiting for a line
//     (the test reads the bars off the screen); prints "open" and waits for
//     a line (the test watches the meter save meanwhile); then "Export..."
//     into <export file> through the save dialog, and OK; "done" last.
// Every check prints "ok: ..." or "FAIL: ..."; the exit status is 1 when one failed.
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "res/resource.h"

namespace {

int g_failures = 0;

void Check(bool passed, const std::string& what) {
  std::printf("%s: %s\n", passed ? "ok" : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!passed) ++g_failures;
}

// Pumps the probe's messages (the window manager's late focus of its window
// among them) until the test answers a line on standard input.
void AwaitAnswer() {
  HANDLE answered = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread reader([answered] {
    std::string line;
    std::getline(std::cin, line);
    ::SetEvent(answered);
  });
  do {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  } while (::MsgWaitForMultipleObjects(1, &answered, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0);
  reader.join();
  ::CloseHandle(answered);
}

std::string Narrow(const std::wstring& wide) { return std::string(wide.begin(), wide.end()); }

std::string RectText(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
         "x" + std::to_string(rect.bottom - rect.top);
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

// Dialog units as pixels in `dialog`'s font, as the dialog manager places
// a control: its position and its size each converted (and rounded) alone.
RECT Pixels(HWND dialog, int x, int y, int width, int height) {
  RECT units{x, y, width, height};
  ::MapDialogRect(dialog, &units);
  return {units.left, units.top, units.left + units.right, units.top + units.bottom};
}

RECT RectInParent(HWND control, HWND parent) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// One control as its template designs it.
struct ControlSpec {
  int id;  // 0xFFFF: a control without an identifier (-1)
  const wchar_t* className;
  const wchar_t* text;  // null: not compared (an icon's)
  int x, y, width, height;
  DWORD styleMask, style;  // (window style & mask) == style
  bool tabStop;
  // What of the designed rectangle the control keeps: all of it; its place
  // (an icon sizes itself to its picture); its place and width (a combo
  // box's window is its closed field, its height the list's).
  enum Keeps { Rect, Place, PlaceAndWidth } keeps = Rect;
};

struct DialogSpec {
  int id;
  const wchar_t* caption;
  int width, height;
  DWORD style;  // all of these bits set
  std::vector<ControlSpec> controls;
};

constexpr DWORD kButtonType = BS_TYPEMASK;
constexpr DWORD kFramed = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

const std::vector<DialogSpec>& Templates() {
  static const std::vector<DialogSpec> templates = {
      {IDD_METER, L"", 167, 59, WS_POPUP | WS_THICKFRAME | DS_SETFONT | DS_FIXEDSYS,
       {{IDC_METER_TEXT, L"Static", L"", 0, 0, 167, 58, 0xFFFFFFFF, 0x50020101, false}}},
      {IDD_ABOUT, L"About", 229, 175, kFramed,
       {{IDOK, L"Button", L"OK", 90, 154, 50, 14, kButtonType, BS_DEFPUSHBUTTON, true},
        {0xFFFF, L"Static", nullptr, 13, 15, 20, 20, SS_TYPEMASK, SS_ICON, false, ControlSpec::Place},
        {IDC_HOME_LINK, L"Static", L"", 123, 31, 76, 8, SS_TYPEMASK | WS_GROUP, SS_LEFT | WS_GROUP, false},
        {0xFFFF, L"Button", L"", 7, 7, 215, 40, kButtonType, BS_GROUPBOX, false},
        {0xFFFF, L"Static", L"Flowtally 1.0", 63, 15, 116, 8, SS_TYPEMASK | WS_GROUP, SS_LEFT | WS_GROUP, false}}},
      {IDD_OPTIONS, L"Options", 229, 108, kFramed,
       {{IDOK, L"Button", L"OK", 7, 87, 50, 14, kButtonType, BS_DEFPUSHBUTTON, true},
        {IDCANCEL, L"Button", L"Cancel", 172, 87, 50, 14, kButtonType, BS_PUSHBUTTON, true},
        {IDC_AUTOSTART, L"Button", L"Run on startup", 12, 12, 64, 10, kButtonType, BS_AUTOCHECKBOX, true},
        {IDC_INTERFACE, L"ComboBox", L"", 15, 55, 200, 46, CBS_DROPDOWNLIST | CBS_SORT, CBS_DROPDOWN | CBS_SORT, true,
         ControlSpec::PlaceAndWidth},
        {0xFFFF, L"Button", L"Network interface: ", 7, 42, 215, 34, kButtonType, BS_GROUPBOX, false},
        {IDC_TRANSPARENT_TEXT, L"Button", L"Transparent text", 12, 25, 71, 10, kButtonType, BS_AUTOCHECKBOX, true}}},
      {IDD_STATS, L"Statistics", 412, 374, kFramed,
       {{IDOK, L"Button", L"OK", 180, 353, 50, 14, kButtonType, BS_DEFPUSHBUTTON, true},
        {IDC_DAYS, L"Button", L"&Days", 25, 15, 32, 10, kButtonType | WS_GROUP, BS_AUTORADIOBUTTON, false},
        {IDC_MONTHS, L"Button", L"&Months", 93, 15, 39, 10, kButtonType | WS_GROUP, BS_AUTORADIOBUTTON, false},
        {IDC_STATS_LIST, L"SysListView32", L"", 7, 32, 398, 311, LVS_TYPEMASK | LVS_ALIGNMASK | LVS_SORTASCENDING |
         LVS_SORTDESCENDING | LVS_OWNERDATA, LVS_REPORT | LVS_ALIGNLEFT | LVS_OWNERDATA, true},
        // Beside the designed controls: the chart in the list's place, hidden, and export.
        {IDC_CHART, L"Button", L"&Chart", 161, 15, 40, 10, kButtonType, BS_AUTOCHECKBOX, false},
        {IDC_EXPORT, L"Button", L"&Export...", 355, 353, 50, 14, kButtonType, BS_PUSHBUTTON, true},
        {IDC_STATS_CHART, L"FlowtallyChart", L"", 7, 32, 398, 311, WS_VISIBLE, 0, false}}},
  };
  return templates;
}

const DialogSpec& TemplateOf(int id) {
  return *std::find_if(Templates().begin(), Templates().end(), [id](const DialogSpec& dialog) { return dialog.id == id; });
}

INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The program's own control classes, so that its templates can be made into
// windows here: plain windows of the same names.
void RegisterProgramClasses() {
  WNDCLASSEXW chart{};
  chart.cbSize = sizeof chart;
  // Global: a template's controls are made with the program's module, not the probe's.
  chart.style = CS_GLOBALCLASS;
  chart.lpfnWndProc = ::DefWindowProcW;
  chart.hInstance = ::GetModuleHandleW(nullptr);
  chart.lpszClassName = L"FlowtallyChart";
  ::RegisterClassExW(&chart);
}

// `unitsOf`: a dialog of this process in the same font, whose units those of
// another process's `dialog` are (MapDialogRect reads no other process's).
void CheckControl(HWND dialog, HWND control, const ControlSpec& wanted, const std::string& where,
                  HWND unitsOf = nullptr) {
  const int id = static_cast<int>(::GetWindowLongPtrW(control, GWLP_ID) & 0xFFFF);
  Check(id == wanted.id, where + " has the identifier " + std::to_string(wanted.id) + " (" + std::to_string(id) + ")");
  Check(ClassOf(control) == wanted.className, where + " is a " + Narrow(wanted.className) + " (" + Narrow(ClassOf(control)) + ")");
  if (wanted.text != nullptr) {
    Check(TextOf(control) == wanted.text, where + " reads \"" + Narrow(wanted.text) + "\" (\"" + Narrow(TextOf(control)) + "\")");
  }
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
  char hex[64];
  std::snprintf(hex, sizeof hex, "style 0x%08lx", static_cast<unsigned long>(style));
  Check((style & wanted.styleMask) == wanted.style, where + " has its designed style (" + hex + ")");
  Check(((style & WS_TABSTOP) != 0) == wanted.tabStop, where + (wanted.tabStop ? " is" : " is not") + " a tab stop");
  if (ClassOf(control) == L"SysListView32") {
    // The dialog manager draws a designed border as the sunken edge.
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_EXSTYLE));
    Check((style & WS_BORDER) != 0 || (exStyle & WS_EX_CLIENTEDGE) != 0, where + " has a border");
  }
  const RECT designed = Pixels(unitsOf != nullptr ? unitsOf : dialog, wanted.x, wanted.y, wanted.width, wanted.height);
  const RECT actual = RectInParent(control, dialog);
  const std::string place = " at " + RectText(designed) + " px (" + RectText(actual) + ")";
  switch (wanted.keeps) {
    case ControlSpec::Rect:
      Check(SameRect(actual, designed), where + place);
      break;
    case ControlSpec::Place:
      Check(actual.left == designed.left && actual.top == designed.top, where + place + ", its place");
      break;
    case ControlSpec::PlaceAndWidth:
      Check(actual.left == designed.left && actual.top == designed.top && actual.right == designed.right,
            where + place + ", its place and width");
      break;
  }
}

int CheckTemplates(HMODULE program) {
  for (const DialogSpec& wanted : Templates()) {
    const std::string name = "template " + std::to_string(wanted.id);
    HWND dialog = ::CreateDialogParamW(program, MAKEINTRESOURCEW(wanted.id), nullptr, QuietDialog, 0);
    Check(dialog != nullptr, name + " makes a dialog");
    if (dialog == nullptr) continue;
    Check(TextOf(dialog) == wanted.caption, name + " has the caption \"" + Narrow(wanted.caption) + "\"");
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE));
    Check((style & wanted.style) == wanted.style, name + " has its window style");
    RECT client{};
    ::GetClientRect(dialog, &client);
    const RECT designed = Pixels(dialog, 0, 0, wanted.width, wanted.height);
    Check(SameRect(client, designed), name + " has a client area of " + RectText(designed) + " px (" +
                                          RectText(client) + ")");
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    Check(font.lfHeight == -MulDiv(8, 96, 72), name + " uses an 8-point font (height " + std::to_string(font.lfHeight) + ")");
    // The template's order is the order of the child windows and the tab order.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
      children.push_back(child);
    }
    Check(children.size() == wanted.controls.size(), name + " holds " + std::to_string(wanted.controls.size()) + " controls (" +
                                                        std::to_string(children.size()) + ")");
    for (size_t i = 0; i < children.size() && i < wanted.controls.size(); ++i) {
      CheckControl(dialog, children[i], wanted.controls[i], name + " control " + std::to_string(i + 1));
    }
    ::DestroyWindow(dialog);
  }
  return g_failures == 0 ? 0 : 1;
}

// The meter window once it shows: visible, and seen (its opacity, which it
// gets in the place where it starts).
bool Seen(HWND meter) {
  BYTE alpha = 0;
  return ::IsWindowVisible(meter) && ::GetLayeredWindowAttributes(meter, nullptr, &alpha, nullptr) && alpha != 0;
}

HWND FindMeter(int seconds) {
  for (int tries = 0; tries < seconds * 10; ++tries) {
    if (HWND meter = ::FindWindowW(L"#32770", L"Flowtally"); meter != nullptr && Seen(meter)) return meter;
    ::Sleep(100);
  }
  return nullptr;
}

HWND FindVisibleMenu(int seconds) {
  for (int tries = 0; tries < seconds * 10; ++tries) {
    if (HWND menu = ::FindWindowW(L"#32768", nullptr); menu != nullptr && ::IsWindowVisible(menu)) return menu;
    ::Sleep(100);
  }
  return nullptr;
}

// A popup menu opened by `how`: its top-right corner at the cursor, unless
// the system moved it to keep it on the screen (then it still spans the
// cursor's column). Prints "menu <left> <top> <right> <bottom>" and waits
// for a line on standard input while the test reads it off the screen.
HWND CheckMenuAtCursor(const std::string& how, bool nearEdge) {
  HWND menu = FindVisibleMenu(10);
  Check(menu != nullptr, how + " opens the popup menu");
  if (menu == nullptr) return nullptr;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT rect{};
  ::GetWindowRect(menu, &rect);
  const std::string where = " " + std::to_string(cursor.x) + "," + std::to_string(cursor.y) + " (" + RectText(rect) + ")";
  if (nearEdge) {
    Check(rect.left >= 0 && rect.left <= cursor.x && cursor.x <= rect.right, "the menu on the screen at the cursor" + where);
  } else {
    Check(rect.right == cursor.x && rect.top == cursor.y, "the menu's top-right corner at the cursor" + where);
  }
  std::printf("menu %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  return menu;
}

void CloseMenu(HWND menu) {
  ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  for (int tries = 0; tries < 50 && ::IsWindowVisible(menu); ++tries) ::Sleep(100);
  Check(!::IsWindowVisible(menu), "Esc closes the menu");
}

std::string ColourText(COLORREF colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

int CheckAbout(HMODULE program) {
  HWND meter = FindMeter(10);
  Check(meter != nullptr, "the meter window shows");
  if (meter == nullptr) return 1;
  ::PostMessageW(meter, WM_COMMAND, ID_MENU_ABOUT, 0);
  HWND about = nullptr;
  for (int tries = 0; tries < 100 && about == nullptr; ++tries) {
    about = ::FindWindowW(L"#32770", L"About");
    if (about == nullptr) ::Sleep(100);
  }
  Check(about != nullptr, "the About command opens the About box");
  if (about == nullptr) return 1;
  HWND sample = ::CreateDialogParamW(program, MAKEINTRESOURCEW(IDD_ABOUT), nullptr, QuietDialog, 0);
  const RECT designed = Pixels(sample, 123, 31, 76, 8);
  ::DestroyWindow(sample);
  HWND link = ::GetDlgItem(about, IDC_HOME_LINK);
  Check(TextOf(link) == L"Flowtally help", "the link reads \"Flowtally help\" (\"" + Narrow(TextOf(link)) + "\")");
  Check((::GetWindowLongPtrW(link, GWL_STYLE) & SS_NOTIFY) != 0, "the link reports clicks (SS_NOTIFY)");
  const RECT fitted = RectInParent(link, about);
  Check(fitted.left == designed.left && fitted.top == designed.top && fitted.right > fitted.left &&
            fitted.right < designed.right,
        "the link fitted to its text from " + RectText(designed) + " px, keeping its place (" + RectText(fitted) + ")");
  RECT onScreen{};
  ::GetWindowRect(link, &onScreen);
  std::printf("link %ld %ld %ld %ld %s\n", onScreen.left, onScreen.top, onScreen.right, onScreen.bottom,
              ColourText(::GetSysColor(COLOR_HIGHLIGHT)).c_str());
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  std::getline(std::cin, line);
  ::PostMessageW(about, WM_COMMAND, IDOK, 0);
  for (int tries = 0; tries < 50 && ::IsWindow(about); ++tries) ::Sleep(100);
  Check(!::IsWindow(about) && ::IsWindow(meter), "OK closes the About box, the meter stays");
  return g_failures == 0 ? 0 : 1;
}

int ExitMeter(HWND meter) {
  ::PostMessageW(meter, WM_COMMAND, ID_MENU_EXIT, 0);
  for (int tries = 0; tries < 100 && ::IsWindow(meter); ++tries) ::Sleep(100);
  Check(!::IsWindow(meter), "Exit closes the meter window");
  return g_failures == 0 ? 0 : 1;
}

// Options from the meter's menu: the interface it shows selected, then
// "Transparent text" switched on and OK.
int ChooseTransparentText(HWND meter) {
  ::PostMessageW(meter, WM_COMMAND, ID_MENU_OPTIONS, 0);
  HWND options = nullptr;
  for (int tries = 0; tries < 100 && options == nullptr; ++tries) {
    // Shown once its set-up is done.
    options = ::FindWindowW(L"#32770", L"Options");
    if (options != nullptr && !::IsWindowVisible(options)) options = nullptr;
    if (options == nullptr) ::Sleep(100);
  }
  Check(options != nullptr, "the Options command opens the Options dialog");
  if (options == nullptr) return 1;
  wchar_t selected[256] = {};
  // Asked of the control itself: GetWindowText reads no other process's control.
  ::SendMessageW(::GetDlgItem(options, IDC_INTERFACE), WM_GETTEXT, std::size(selected),
                 reinterpret_cast<LPARAM>(selected));
  std::printf("interface %ls\n", selected);
  Check(::IsDlgButtonChecked(options, IDC_TRANSPARENT_TEXT) == BST_UNCHECKED, "Transparent text starts off");
  ::SendMessageW(::GetDlgItem(options, IDC_TRANSPARENT_TEXT), BM_CLICK, 0, 0);
  ::SendMessageW(::GetDlgItem(options, IDOK), BM_CLICK, 0, 0);
  for (int tries = 0; tries < 100 && ::IsWindow(options); ++tries) ::Sleep(100);
  Check(!::IsWindow(options), "OK closes the Options dialog");
  return g_failures == 0 ? 0 : 1;
}

// A control's text as the control itself gives it (an edit field's, a
// list's selected item): asked of it, as no other process's is read.
std::wstring SentText(HWND control) {
  wchar_t text[256] = {};
  ::SendMessageW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
  return text;
}

bool IsOptions(HWND window) {
  return ClassOf(window) == L"#32770" && TextOf(window) == L"Options" && ::GetDlgItem(window, IDC_INTERFACE) != nullptr;
}

// The meter's visible windows that `wanted` picks.
std::vector<HWND> WindowsOf(HWND meter, bool (*wanted)(HWND)) {
  struct Search {
    DWORD process;
    bool (*wanted)(HWND);
    std::vector<HWND> found;
  } search{0, wanted, {}};
  ::GetWindowThreadProcessId(meter, &search.process);
  ::EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(context);
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        if (process == s.process && ::IsWindowVisible(window) && s.wanted(window)) s.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForOne(HWND meter, bool (*wanted)(HWND), int seconds) {
  for (int tries = 0; tries < seconds * 10; ++tries) {
    if (const std::vector<HWND> found = WindowsOf(meter, wanted); !found.empty()) return found.front();
    ::Sleep(100);
  }
  return nullptr;
}

// The words of the tooltip `dialog`'s tooltip holds for its control
// `tool`, read in the meter's own memory, where the tooltip writes them.
std::wstring TooltipWords(HWND dialog, HWND tool) {
  struct Search {
    HWND owner;
    HWND found = nullptr;
  } search{dialog};
  ::EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(context);
        if (ClassOf(window) != TOOLTIPS_CLASSW || ::GetWindow(window, GW_OWNER) != s.owner) return TRUE;
        s.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return L"(no tooltip)";
  DWORD id = 0;
  ::GetWindowThreadProcessId(dialog, &id);
  HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
  if (process == nullptr) return L"(the meter's memory cannot be read)";
  constexpr size_t kChars = 1024;
  auto* remote = static_cast<char*>(
      ::VirtualAllocEx(process, nullptr, sizeof(TTTOOLINFOW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = dialog;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof info);
  std::vector<wchar_t> words(kChars, L'\0');
  ::WriteProcessMemory(process, remote, &info, sizeof info, nullptr);
  ::WriteProcessMemory(process, remote + sizeof info, words.data(), words.size() * sizeof(wchar_t), nullptr);
  ::SendMessageW(search.found, TTM_GETTEXTW, kChars, reinterpret_cast<LPARAM>(remote));
  ::ReadProcessMemory(process, remote + sizeof info, words.data(), (kChars - 1) * sizeof(wchar_t), nullptr);
  ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  ::CloseHandle(process);
  return words.data();
}

// The controls Options makes beside its template's, as the Linux dialog
// places them, in the order they are made.
const std::vector<ControlSpec>& SettingsControls() {
  static const std::vector<ControlSpec> controls = {
      {IDOK, L"Button", L"OK", 7, 253, 50, 14, kButtonType, BS_DEFPUSHBUTTON, true},
      {IDCANCEL, L"Button", L"Cancel", 172, 253, 50, 14, kButtonType, BS_PUSHBUTTON, true},
      {IDC_BILLING, L"Button", L"Billing month and data limit: ", 7, 83, 215, 76, kButtonType, BS_GROUPBOX, false},
      {IDC_MONTH_START_DAY, L"Edit", nullptr, 96, 97, 40, 14, ES_NUMBER, ES_NUMBER, true},
      {IDC_MONTH_START_DAY_SPIN, L"msctls_updown32", nullptr, 136, 97, 10, 14, 0, 0, false, ControlSpec::Place},
      {IDC_MONTHLY_LIMIT, L"Edit", nullptr, 96, 117, 60, 14, ES_NUMBER, 0, true},
      {IDC_LIMIT_UNIT, L"Static", L"GiB", 160, 119, 20, 8, SS_TYPEMASK, SS_LEFT, false},
      {IDC_WARN_PERCENT, L"Edit", nullptr, 96, 137, 40, 14, ES_NUMBER, ES_NUMBER, true},
      {IDC_WARN_PERCENT_SPIN, L"msctls_updown32", nullptr, 136, 137, 10, 14, 0, 0, false, ControlSpec::Place},
      {IDC_COUNT_IPV6, L"Button", L"Count IPv6 traffic", 12, 163, 80, 10, kButtonType, BS_AUTOCHECKBOX, true},
      {IDC_REMEMBER_POSITION, L"Button", L"Remember position", 12, 176, 84, 10, kButtonType, BS_AUTOCHECKBOX, true},
      {IDC_UNITS, L"Button", L"Units: ", 7, 190, 215, 56, kButtonType, BS_GROUPBOX, false},
      {IDC_RATE_UNIT, L"ComboBox", nullptr, 96, 204, 84, 60, 3, CBS_DROPDOWNLIST, true, ControlSpec::PlaceAndWidth},
      {IDC_UNIT_BASE, L"ComboBox", nullptr, 96, 224, 84, 60, 3, CBS_DROPDOWNLIST, true, ControlSpec::PlaceAndWidth},
      {IDC_REFUSED_MONTH_START_DAY, L"Static", nullptr, 184, 99, 10, 10, SS_TYPEMASK, SS_ICON, false},
      {IDC_REFUSED_MONTHLY_LIMIT, L"Static", nullptr, 184, 119, 10, 10, SS_TYPEMASK, SS_ICON, false},
      {IDC_REFUSED_WARN_PERCENT, L"Static", nullptr, 184, 139, 10, 10, SS_TYPEMASK, SS_ICON, false},
      {IDC_REFUSED_COUNT_IPV6, L"Static", nullptr, 96, 163, 10, 10, SS_TYPEMASK, SS_ICON, false},
      {IDC_REFUSED_REMEMBER_POSITION, L"Static", nullptr, 96, 176, 10, 10, SS_TYPEMASK, SS_ICON, false},
      {IDC_REFUSED_RATE_UNIT, L"Static", nullptr, 184, 206, 10, 10, SS_TYPEMASK, SS_ICON, false},
      {IDC_REFUSED_UNIT_BASE, L"Static", nullptr, 184, 226, 10, 10, SS_TYPEMASK, SS_ICON, false},
  };
  return controls;
}

// The identifiers of `dialog`'s tab stops, in their order.
std::vector<int> TabStops(HWND dialog) {
  std::vector<int> ids;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if ((::GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) != 0 && ::IsWindowVisible(child)) {
      ids.push_back(static_cast<int>(::GetWindowLongPtrW(child, GWL_ID)));
    }
  }
  return ids;
}

void SetText(HWND dialog, int id, const wchar_t* text) {
  ::SendMessageW(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Another item of a list, as the user's choice: the dialog hears of it.
void Choose(HWND dialog, int id, int item) {
  HWND list = ::GetDlgItem(dialog, id);
  ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::string SignsShown(HWND dialog) {
  std::string shown;
  for (const int id : {IDC_REFUSED_MONTH_START_DAY, IDC_REFUSED_MONTHLY_LIMIT, IDC_REFUSED_WARN_PERCENT,
                       IDC_REFUSED_COUNT_IPV6, IDC_REFUSED_REMEMBER_POSITION, IDC_REFUSED_RATE_UNIT,
                       IDC_REFUSED_UNIT_BASE}) {
    if (::IsWindowVisible(::GetDlgItem(dialog, id))) shown += std::to_string(id) + " ";
  }
  return shown;
}

bool IsOptionsBox(HWND window) {
  return ClassOf(window) == L"#32770" && TextOf(window) == L"Options" && ::GetDlgItem(window, IDC_INTERFACE) == nullptr;
}

// The tray icon's balloon, as the shell shows it: a tooltip with the limit's words.
int ShowBalloon() {
  for (int tries = 0; tries < 300; ++tries) {
    struct Search {
      std::wstring text;
    } search;
    ::EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
          if (ClassOf(window) != TOOLTIPS_CLASSW || !::IsWindowVisible(window)) return TRUE;
          const std::wstring text = SentText(window);
          if (text.find(L"This month's traffic") == std::wstring::npos) return TRUE;
          reinterpret_cast<Search*>(context)->text = text;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.text.empty()) {
      std::printf("balloon %ls\n", search.text.c_str());
      return 0;
    }
    ::Sleep(100);
  }
  Check(false, "a balloon with the data limit's words shows");
  return 1;
}

int CheckSettings(HMODULE program, HWND meter) {
  ::PostMessageW(meter, WM_COMMAND, ID_MENU_OPTIONS, 0);
  HWND options = WaitForOne(meter, IsOptions, 10);
  Check(options != nullptr, "the Options command opens the Options dialog");
  if (options == nullptr) return 1;
  HWND sample = ::CreateDialogParamW(program, MAKEINTRESOURCEW(IDD_OPTIONS), nullptr, QuietDialog, 0);
  RECT client{};
  ::GetClientRect(options, &client);
  const RECT grown = Pixels(sample, 0, 0, 229, 274);
  Check(SameRect(client, grown), "Options has grown to 229 x 274 units: " + RectText(grown) + " px (" +
                                     RectText(client) + ")");
  for (const ControlSpec& wanted : SettingsControls()) {
    HWND control = ::GetDlgItem(options, wanted.id);
    Check(control != nullptr, "Options holds control " + std::to_string(wanted.id));
    if (control != nullptr) CheckControl(options, control, wanted, "Options control " + std::to_string(wanted.id), sample);
  }
  // The designed controls keep their places.
  for (const DialogSpec& dialog : Templates()) {
    if (dialog.id != IDD_OPTIONS) continue;
    for (const ControlSpec& wanted : dialog.controls) {
      if (wanted.id == 0xFFFF || wanted.id == IDOK || wanted.id == IDCANCEL) continue;
      CheckControl(options, ::GetDlgItem(options, wanted.id), wanted,
                   "Options' designed control " + std::to_string(wanted.id), sample);
    }
  }
  ::DestroyWindow(sample);
  const std::vector<int> tabs = TabStops(options);
  const std::vector<int> wantedTabs = {IDOK, IDCANCEL, IDC_AUTOSTART, IDC_INTERFACE, IDC_TRANSPARENT_TEXT,
                                       IDC_MONTH_START_DAY, IDC_MONTHLY_LIMIT, IDC_WARN_PERCENT, IDC_COUNT_IPV6,
                                       IDC_REMEMBER_POSITION, IDC_RATE_UNIT, IDC_UNIT_BASE};
  std::string tabText;
  for (const int id : tabs) tabText += std::to_string(id) + " ";
  Check(tabs == wantedTabs, "the tab order runs through the designed controls, then the settings' (" + tabText + ")");

  // What flowtally.ini holds: the refused values' defaults, with their signs.
  const auto shows = [&](int id, const std::wstring& text) {
    const std::wstring shown = SentText(::GetDlgItem(options, id));
    Check(shown == text, "control " + std::to_string(id) + " shows \"" + Narrow(text) + "\" (\"" + Narrow(shown) + "\")");
  };
  shows(IDC_MONTH_START_DAY, L"1");
  shows(IDC_MONTHLY_LIMIT, L"No limit");
  shows(IDC_WARN_PERCENT, L"90");
  shows(IDC_RATE_UNIT, L"bits per second");
  shows(IDC_UNIT_BASE, L"1024");
  Check(::IsDlgButtonChecked(options, IDC_COUNT_IPV6) == BST_UNCHECKED, "IPv6 is not counted");
  Check(::IsDlgButtonChecked(options, IDC_REMEMBER_POSITION) == BST_CHECKED, "the position is remembered");
  const std::string refusedSigns = std::to_string(IDC_REFUSED_MONTH_START_DAY) + " " +
                                   std::to_string(IDC_REFUSED_MONTHLY_LIMIT) + " " +
                                   std::to_string(IDC_REFUSED_RATE_UNIT) + " ";
  Check(SignsShown(options) == refusedSigns,
        "the refused start day, limit and rate unit have their signs, nothing else (" + SignsShown(options) + ")");
  const std::wstring dayWords = TooltipWords(options, ::GetDlgItem(options, IDC_REFUSED_MONTH_START_DAY));
  Check(dayWords == L"flowtally.ini holds monthStartDay=\"99\", not a day of the month from 1 to 28: refused. "
                    L"The file keeps it until this value is changed.",
        "the start day's sign says: " + Narrow(dayWords));
  const std::wstring rateWords = TooltipWords(options, ::GetDlgItem(options, IDC_REFUSED_RATE_UNIT));
  Check(rateWords == L"flowtally.ini holds rateUnit=\"nibbles\", neither bits nor bytes: refused. "
                     L"The file keeps it until this value is changed.",
        "the rate unit's sign says: " + Narrow(rateWords));

  // Another kilo shows the limit in its unit, which is no change of the user's.
  Choose(options, IDC_UNIT_BASE, 1);
  shows(IDC_MONTHLY_LIMIT, L"No limit");
  shows(IDC_LIMIT_UNIT, L"GB");
  Check(::IsWindowVisible(::GetDlgItem(options, IDC_REFUSED_MONTHLY_LIMIT)) != FALSE,
        "another kilo leaves the refused limit its sign");


  // A limit typed wrong is named at OK, and the dialog stays.
  SetText(options, IDC_MONTHLY_LIMIT, L"12 GB");
  ::PostMessageW(::GetDlgItem(options, IDOK), BM_CLICK, 0, 0);
  HWND box = WaitForOne(meter, IsOptionsBox, 10);
  const std::wstring said = box != nullptr ? SentText(::GetDlgItem(box, 0xFFFF)) : L"";
  Check(said == L"The monthly limit is a number of GB from 0 to 1048576 with at most two decimals, or \"No limit\".",
        "OK with the limit \"12 GB\" says: " + Narrow(said));
  if (box != nullptr) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  for (int tries = 0; tries < 50 && box != nullptr && ::IsWindow(box); ++tries) ::Sleep(100);
  Check(::IsWindow(options) && ::IsWindowVisible(options), "Options stays open");

  // The user's changes; a typed limit goes to the other kilo and back as the bytes it stands for.
  SetText(options, IDC_MONTH_START_DAY, L"15");
  SetText(options, IDC_MONTHLY_LIMIT, L"1.5");
  SetText(options, IDC_WARN_PERCENT, L"75");
  ::SendMessageW(::GetDlgItem(options, IDC_COUNT_IPV6), BM_CLICK, 0, 0);
  Choose(options, IDC_UNIT_BASE, 0);
  shows(IDC_MONTHLY_LIMIT, L"1.40");
  shows(IDC_LIMIT_UNIT, L"GiB");
  Choose(options, IDC_UNIT_BASE, 1);
  shows(IDC_MONTHLY_LIMIT, L"1.50");
  Check(SignsShown(options) == std::to_string(IDC_REFUSED_RATE_UNIT) + " ",
        "changed controls lose their signs, the rate unit left alone keeps its (" + SignsShown(options) + ")");
  ::SendMessageW(::GetDlgItem(options, IDOK), BM_CLICK, 0, 0);
  for (int tries = 0; tries < 100 && ::IsWindow(options); ++tries) ::Sleep(100);
  Check(!::IsWindow(options), "OK closes the Options dialog");
  return g_failures == 0 ? 0 : 1;
}

// The dialog `open` of the meter's, which `command` opened, asked for again
// while it is open (from the tray icon's menu) behind a window of the
// probe's: the open one comes forward, no second one opens.
void CheckAskedAgain(HWND meter, HWND open, WORD command, bool (*is)(HWND), const std::string& name) {
  HWND other = ::CreateWindowExW(0, L"STATIC", L"in front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
  ::SetForegroundWindow(other);
  for (int tries = 0; tries < 50 && ::GetForegroundWindow() != other; ++tries) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::Sleep(100);
  }
  // Until the window manager too has focused it.
  std::printf("ready\n");
  std::fflush(stdout);
  AwaitAnswer();
  Check(::GetForegroundWindow() == other, "a window of the probe's is in front of " + name);
  // The meter may take the foreground, as after the click on its menu.
  DWORD meterProcess = 0;
  ::GetWindowThreadProcessId(meter, &meterProcess);
  ::AllowSetForegroundWindow(meterProcess);
  ::PostMessageW(meter, WM_COMMAND, command, 0);
  for (int tries = 0; tries < 50 && ::GetForegroundWindow() != open; ++tries) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::Sleep(100);
  }
  ::Sleep(500);
  Check(WindowsOf(meter, is).size() == 1,
        name + " asked for again opens no second one (" + std::to_string(WindowsOf(meter, is).size()) + ")");
  Check(::GetForegroundWindow() == open,
        name + " asked for again comes forward (in front: \"" + Narrow(TextOf(::GetForegroundWindow())) + "\")");
  ::DestroyWindow(other);
}

bool IsStatistics(HWND window) {
  return ClassOf(window) == L"#32770" && TextOf(window) == L"Statistics" && ::GetDlgItem(window, IDC_STATS_LIST) != nullptr;
}

bool IsAbout(HWND window) {
  return ClassOf(window) == L"#32770" && TextOf(window) == L"About" && ::GetDlgItem(window, IDC_HOME_LINK) != nullptr;
}

// Each dialog of the meter's opened from its menu command, asked for
// again while it is open, and closed.
int CheckEachAskedAgain(HWND meter) {
  struct Dialog {
    const char* name;
    WORD command;
    bool (*is)(HWND);
  };
  const Dialog dialogs[] = {
      {"Options", ID_MENU_OPTIONS, IsOptions},
      {"Statistics", ID_MENU_STATISTICS, IsStatistics},
      {"About", ID_MENU_ABOUT, IsAbout},
  };
  for (const Dialog& dialog : dialogs) {
    ::PostMessageW(meter, WM_COMMAND, dialog.command, 0);
    HWND open = WaitForOne(meter, dialog.is, 30);
    Check(open != nullptr, std::string("the ") + dialog.name + " command opens it");
    if (open == nullptr) continue;
    CheckAskedAgain(meter, open, dialog.command, dialog.is, dialog.name);
    ::PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    for (int tries = 0; tries < 100 && ::IsWindow(open); ++tries) ::Sleep(100);
    Check(!::IsWindow(open), std::string("Esc closes ") + dialog.name);
  }
  return g_failures == 0 ? 0 : 1;
}

// The Windows session asks whether it may end, and then (`ends`) ends: the
// meter must agree and, in the end, be done with its last save on return.
int EndSession(HWND meter, bool ends) {
  DWORD_PTR agreed = 0;
  const bool answered =
      ::SendMessageTimeoutW(meter, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000, &agreed) != 0;
  Check(answered && agreed == TRUE, "the meter lets the session end");
  if (ends) {
    const bool ended = ::SendMessageTimeoutW(meter, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000,
                                             nullptr) != 0;
    Check(ended, "the meter has done with the session's end");
  }
  return g_failures == 0 ? 0 : 1;
}

int CheckMeter(HMODULE program) {
  HWND meter = FindMeter(60);
  Check(meter != nullptr, "the meter window shows");
  if (meter == nullptr) return 1;

  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(meter, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(meter, GWL_EXSTYLE));
  Check((style & (WS_POPUP | WS_THICKFRAME)) == (WS_POPUP | WS_THICKFRAME), "a popup window with a sizing border");
  Check((style & WS_CAPTION) == 0 && (style & WS_SYSMENU) == 0, "without caption or system menu");
  Check((exStyle & WS_EX_TOPMOST) != 0, "topmost");
  Check((exStyle & WS_EX_TOOLWINDOW) != 0, "a tool window");
  Check((exStyle & WS_EX_LAYERED) != 0, "layered");
  BYTE alpha = 0;
  DWORD flags = 0;
  COLORREF key = 0;
  const bool layered = ::GetLayeredWindowAttributes(meter, &key, &alpha, &flags) != FALSE;
  Check(layered && flags == LWA_ALPHA && alpha == 200,
        "drawn at alpha 200 of 255 (alpha " + std::to_string(alpha) + ", flags " + std::to_string(flags) + ")");

  // Its size in the pixels of its template's font, as a dialog made here has it.
  HWND sample = ::CreateDialogParamW(program, MAKEINTRESOURCEW(IDD_METER), nullptr, QuietDialog, 0);
  const RECT clientDesigned = Pixels(sample, 0, 0, 167, 59);
  const RECT controlDesigned = Pixels(sample, 0, 0, 167, 58);
  ::DestroyWindow(sample);
  RECT client{};
  ::GetClientRect(meter, &client);
  Check(SameRect(client, clientDesigned), "a client area of 167 x 59 dialog units: " + RectText(clientDesigned) +
                                              " px (" + RectText(client) + ")");
  HWND control = ::GetDlgItem(meter, IDC_METER_TEXT);
  Check(control != nullptr && SameRect(RectInParent(control, meter), controlDesigned),
        "the meter's control covers " + RectText(controlDesigned) + " px of it (" +
            RectText(RectInParent(control, meter)) + ")");

  // Its bottom-right corner at (SM_CXFULLSCREEN, SM_CYFULLSCREEN), kept on
  // the screen where that point lies below it (Wine's SM_CYFULLSCREEN can
  // exceed the screen's height).
  RECT window{};
  ::GetWindowRect(meter, &window);
  const int right = ::GetSystemMetrics(SM_CXFULLSCREEN);
  const int bottom = std::min(::GetSystemMetrics(SM_CYFULLSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  Check(window.right == right && window.bottom == bottom,
        "placed with its bottom-right corner at " + std::to_string(right) + "," + std::to_string(bottom) + " (" +
            std::to_string(window.right) + "," + std::to_string(window.bottom) + ")");

  // Enter, Esc and a close request leave it open.
  ::PostMessageW(meter, WM_COMMAND, IDOK, 0);
  ::PostMessageW(meter, WM_COMMAND, IDCANCEL, 0);
  ::PostMessageW(meter, WM_CLOSE, 0, 0);
  ::Sleep(1000);
  Check(::IsWindow(meter) && ::IsWindowVisible(meter), "Enter, Esc and a close request leave it open");

  // Widened beyond 1000 px, it is set back to exactly 1000, its left, top
  // and height kept; then back to its own size.
  ::SetWindowPos(meter, nullptr, 40, 50, 1200, window.bottom - window.top, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT widened{};
  for (int tries = 0; tries < 20; ++tries) {
    ::GetWindowRect(meter, &widened);
    if (widened.right - widened.left == 1000) break;
    ::Sleep(100);
  }
  Check(widened.left == 40 && widened.top == 50 && widened.right - widened.left == 1000 &&
            widened.bottom - widened.top == window.bottom - window.top,
        "widened to 1200 px it is set back to 1000 px (" + RectText(widened) + ")");
  ::SetWindowPos(meter, nullptr, window.left, window.top, window.right - window.left, window.bottom - window.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::Sleep(300);

  // WM_USER+1 from anywhere opens the menu, its right edge at the cursor.
  ::SetCursorPos(600, 400);
  ::PostMessageW(meter, WM_USER + 1, 0, 0);
  if (HWND menu = CheckMenuAtCursor("WM_USER+1", false); menu != nullptr) CloseMenu(menu);
  return g_failures == 0 ? 0 : 1;
}

// The tray icon's right click: the same menu at the cursor, at the screen's edge.
int CheckTrayMenu() {
  if (HWND menu = CheckMenuAtCursor("the tray icon's right click", true); menu != nullptr) CloseMenu(menu);
  return g_failures == 0 ? 0 : 1;
}

HWND FindVisibleTooltip(int seconds) {
  for (int tries = 0; tries < seconds * 10; ++tries) {
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM result) -> BOOL {
          if (ClassOf(window) != TOOLTIPS_CLASSW || !::IsWindowVisible(window)) return TRUE;
          *reinterpret_cast<HWND*>(result) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found != nullptr) return found;
    ::Sleep(100);
  }
  return nullptr;
}

int ShowTip() {
  HWND tip = FindVisibleTooltip(15);
  Check(tip != nullptr, "a tooltip shows over the tray icon");
  if (tip == nullptr) return 1;
  RECT rect{};
  ::GetWindowRect(tip, &rect);
  std::printf("tip %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
  return 0;
}

// The meter brought in front of a window of ours.
int CheckComesForward() {
  HWND meter = FindMeter(10);
  Check(meter != nullptr, "the meter window shows");
  if (meter == nullptr) return 1;
  HWND other = ::CreateWindowExW(0, L"STATIC", L"in front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
  ::SetForegroundWindow(other);
  for (int tries = 0; tries < 50 && ::GetForegroundWindow() != other; ++tries) ::Sleep(100);
  Check(::GetForegroundWindow() == other, "a window of the probe's is in front");
  std::printf("ready\n");
  std::fflush(stdout);
  AwaitAnswer();
  for (int tries = 0; tries < 100 && ::GetForegroundWindow() != meter; ++tries) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::Sleep(100);
  }
  Check(::GetForegroundWindow() == meter, "the meter comes forward");
  ::DestroyWindow(other);
  return g_failures == 0 ? 0 : 1;
}

// Memory in the process of `window`, for the list view's messages whose
// arguments point to memory: a control reads and writes only its own.
class RemoteMemory {
 public:
  RemoteMemory(HWND window, size_t size) : m_size(size) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    m_process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (m_process != nullptr) {
      m_address =
          static_cast<char*>(::VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
  }
  ~RemoteMemory() {
    if (m_address != nullptr) ::VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    if (m_process != nullptr) ::CloseHandle(m_process);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  bool Usable() const { return m_address != nullptr; }
  char* At(size_t offset) const { return m_address + offset; }
  void Write(size_t offset, const void* data, size_t size) const {
    ::WriteProcessMemory(m_process, m_address + offset, data, size, nullptr);
  }
  void Read(size_t offset, void* data, size_t size) const {
    ::ReadProcessMemory(m_process, m_address + offset, data, size, nullptr);
  }

 private:
  size_t m_size;
  HANDLE m_process = nullptr;
  char* m_address = nullptr;
};

constexpr size_t kTextRoom = 256;

// What the list view shows in column `column` of row `row` (-1: the column's heading).
std::wstring ListText(HWND list, const RemoteMemory& memory, int row, int column) {
  const size_t textAt = 512;
  std::vector<wchar_t> text(kTextRoom, L'\0');
  memory.Write(textAt, text.data(), text.size() * sizeof(wchar_t));
  if (row < 0) {
    LVCOLUMNW heading{};
    heading.mask = LVCF_TEXT;
    heading.pszText = reinterpret_cast<wchar_t*>(memory.At(textAt));
    heading.cchTextMax = static_cast<int>(kTextRoom);
    memory.Write(0, &heading, sizeof heading);
    ::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(memory.At(0)));
  } else {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(memory.At(textAt));
    item.cchTextMax = static_cast<int>(kTextRoom);
    memory.Write(0, &item, sizeof item);
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory.At(0)));
  }
  memory.Read(textAt, text.data(), text.size() * sizeof(wchar_t));
  text.back() = L'\0';
  return text.data();
}

// Each row of the list as "<date>|<downloaded>|<uploaded>".
std::vector<std::string> ListRows(HWND list, const RemoteMemory& memory) {
  std::vector<std::string> rows;
  const auto count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    rows.push_back(Narrow(ListText(list, memory, row, 0)) + "|" + Narrow(ListText(list, memory, row, 1)) + "|" +
                   Narrow(ListText(list, memory, row, 2)));
    std::printf("row %s\n", rows.back().c_str());
  }
  std::fflush(stdout);
  return rows;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
  return joined;
}

HWND WaitForDialog(const wchar_t* caption, int seconds) {
  for (int tries = 0; tries < seconds * 10; ++tries) {
    // Shown once its set-up is done.
    if (HWND dialog = ::FindWindowW(L"#32770", caption); dialog != nullptr && ::IsWindowVisible(dialog)) return dialog;
    ::Sleep(100);
  }
  return nullptr;
}

bool WaitUntil(const std::function<bool()>& done, int seconds) {
  for (int tries = 0; tries < seconds * 10; ++tries) {
    if (done()) return true;
    ::Sleep(100);
  }
  return done();
}

// The rows the fixture's daily log gives, by day and by month, with their total.
const std::vector<std::string> kDayRows = {"2024-01-05|1.50 Kbytes|100 bytes", "2024-02-01|512.00 Kbytes|2.00 Kbytes",
                                           "2024-01-20|512 bytes|924 bytes", "Total|514.00 Kbytes|3.00 Kbytes"};
const std::vector<std::string> kMonthRows = {"January 2024|2.00 Kbytes|1.00 Kbytes",
                                             "February 2024|512.00 Kbytes|2.00 Kbytes",
                                             "Total|514.00 Kbytes|3.00 Kbytes"};

// The save dialog: the file's name typed where the dialog takes it, and Save.
bool SaveAs(HWND saveDialog, const std::wstring& file) {
  HWND name = ::GetDlgItem(saveDialog, cmb13);
  if (name != nullptr && ClassOf(name) == L"ComboBox") name = ::FindWindowExW(name, nullptr, L"Edit", nullptr);
  if (name == nullptr) name = ::GetDlgItem(saveDialog, edt1);
  Check(name != nullptr, "the save dialog has a field for the file's name");
  if (name == nullptr) return false;
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  ::PostMessageW(saveDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(saveDialog, IDOK)));
  return true;
}

int CheckStatistics(HMODULE program, const std::wstring& exportFile) {
  HWND meter = FindMeter(60);
  Check(meter != nullptr, "the meter window shows");
  if (meter == nullptr) return 1;
  // The popup menu's second item, chosen from the keyboard.
  ::SetCursorPos(600, 400);
  ::PostMessageW(meter, WM_USER + 1, 0, 0);
  HWND menu = FindVisibleMenu(10);
  Check(menu != nullptr, "WM_USER+1 opens the popup menu");
  if (menu == nullptr) return 1;
  for (const WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) ::PostMessageW(menu, WM_KEYDOWN, key, 0);
  HWND stats = WaitForDialog(L"Statistics", 30);
  Check(stats != nullptr, "Statistics... in the menu opens the Statistics dialog");
  if (stats == nullptr) return 1;

  // The controls where the template puts them, in the running dialog's font.
  HWND sample = ::CreateDialogParamW(program, MAKEINTRESOURCEW(IDD_STATS), nullptr, QuietDialog, 0);
  RECT client{};
  ::GetClientRect(stats, &client);
  Check(SameRect(client, Pixels(sample, 0, 0, 412, 374)),
        "its client area of 412 x 374 dialog units (" + RectText(client) + ")");
  for (const ControlSpec& control : TemplateOf(IDD_STATS).controls) {
    const RECT designed = Pixels(sample, control.x, control.y, control.width, control.height);
    const RECT actual = RectInParent(::GetDlgItem(stats, control.id), stats);
    Check(SameRect(actual, designed),
          "control " + std::to_string(control.id) + " at " + RectText(designed) + " px (" + RectText(actual) + ")");
  }
  ::DestroyWindow(sample);
  // Tab: OK, the list, Export..., and round again; the buttons of the view and the chart's box are no stops.
  std::vector<int> order;
  HWND ok = ::GetDlgItem(stats, IDOK);
  HWND stop = ok;
  do {
    order.push_back(static_cast<int>(::GetWindowLongPtrW(stop, GWLP_ID)));
    stop = ::GetNextDlgTabItem(stats, stop, FALSE);
  } while (stop != nullptr && stop != ok && order.size() < 10);
  std::string stops;
  for (const int id : order) stops += " " + std::to_string(id);
  Check(order == std::vector<int>{IDOK, IDC_STATS_LIST, IDC_EXPORT},
        "the tab order is OK, the list, Export... (" + stops + ")");
  Check(
      ::IsDlgButtonChecked(stats, IDC_DAYS) == BST_CHECKED && ::IsDlgButtonChecked(stats, IDC_MONTHS) == BST_UNCHECKED,
      "it opens on Days");

  HWND list = ::GetDlgItem(stats, IDC_STATS_LIST);
  const RemoteMemory memory(list, 4096);
  Check(memory.Usable(), "the probe may ask the list for its texts");
  if (!memory.Usable()) return 1;
  const std::vector<std::pair<std::wstring, int>> columns = {{L"Date", 120}, {L"Downloaded", 150}, {L"Uploaded", 150}};
  for (int column = 0; column < 3; ++column) {
    const std::wstring heading = ListText(list, memory, -1, column);
    const auto width = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    Check(heading == columns[column].first && width == columns[column].second,
          "column " + std::to_string(column) + " is \"" + Narrow(columns[column].first) + "\", " +
              std::to_string(columns[column].second) + " px wide (\"" + Narrow(heading) + "\", " +
              std::to_string(width) + ")");
  }
  const auto fullRow = ::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  Check((fullRow & LVS_EX_FULLROWSELECT) != 0, "whole rows are selected");
  const std::vector<std::string> days = ListRows(list, memory);
  Check(days == kDayRows, "the days in the log's order and their total: " + Joined(days));
  ::SendMessageW(::GetDlgItem(stats, IDC_MONTHS), BM_CLICK, 0, 0);
  Check(
      ::IsDlgButtonChecked(stats, IDC_MONTHS) == BST_CHECKED && ::IsDlgButtonChecked(stats, IDC_DAYS) == BST_UNCHECKED,
      "Months is checked, Days not");
  const std::vector<std::string> months = ListRows(list, memory);
  Check(months == kMonthRows, "the months merged, in the order they first come, and their total: " + Joined(months));

  // The chart in the list's place, and back.
  HWND chart = ::GetDlgItem(stats, IDC_STATS_CHART);
  ::SendMessageW(::GetDlgItem(stats, IDC_CHART), BM_CLICK, 0, 0);
  Check(::IsWindowVisible(chart) && !::IsWindowVisible(list), "Chart shows the chart in the list's place");
  ::RedrawWindow(chart, nullptr, nullptr, RDW_UPDATENOW);
  RECT onScreen{};
  ::GetWindowRect(chart, &onScreen);
  std::printf("chart %ld %ld %ld %ld\n", onScreen.left, onScreen.top, onScreen.right, onScreen.bottom);
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  ::SendMessageW(::GetDlgItem(stats, IDC_CHART), BM_CLICK, 0, 0);
  Check(::IsWindowVisible(list) && !::IsWindowVisible(chart), "Chart off shows the list again");

  std::printf("open\n");
  std::fflush(stdout);
  std::getline(std::cin, line);

  // Export... (posted: its save dialog runs until answered) into the file given.
  ::PostMessageW(::GetDlgItem(stats, IDC_EXPORT), BM_CLICK, 0, 0);
  HWND save = WaitForDialog(L"Export", 30);
  Check(save != nullptr, "Export... opens a save dialog captioned \"Export\"");
  if (save != nullptr && SaveAs(save, exportFile)) {
    Check(WaitUntil([&] { return !::IsWindow(save); }, 20), "the save dialog closes on Save");
    Check(WaitUntil([&] { return ::GetFileAttributesW(exportFile.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10),
          "the file is written");
  }
  ::PostMessageW(stats, WM_COMMAND, IDOK, 0);
  Check(WaitUntil([&] { return !::IsWindow(stats); }, 10) && ::IsWindow(meter),
        "OK closes Statistics, the meter stays");
  return g_failures == 0 ? 0 : 1;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && !(argc == 4 && std::wstring(argv[1]) == L"statistics") &&
      !(argc == 5 && std::wstring(argv[1]) == L"move")) {
    std::fprintf(stderr, "usage: meter_window_probe templates|meter|menu|tip|forward|about|place|options|settings|again|balloon|query-end|end-session|exit <flowtally.exe>\n"
                         "       meter_window_probe statistics <flowtally.exe> <export file>\n"
                         "       meter_window_probe move <flowtally.exe> <x> <y>\n");
    return 2;
  }
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  RegisterProgramClasses();
  HMODULE program = ::LoadLibraryExW(argv[2], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (program == nullptr) {
    std::fprintf(stderr, "meter_window_probe: cannot load the program's resources\n");
    return 2;
  }
  const std::wstring phase = argv[1];
  if (phase == L"templates") return CheckTemplates(program);
  if (phase == L"meter") return CheckMeter(program);
  if (phase == L"menu") return CheckTrayMenu();
  if (phase == L"about") return CheckAbout(program);
  if (phase == L"place") {
    HWND meter = FindMeter(10);
    if (meter == nullptr) return 1;
    RECT rect{};
    ::GetWindowRect(meter, &rect);
    std::printf("place %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    return 0;
  }
  if (phase == L"tip") return ShowTip();
  if (phase == L"statistics") {
    const int status = CheckStatistics(program, argv[3]);
    std::printf("done\n");
    return status;
  }
  if (phase == L"forward") return CheckComesForward();
  if (phase == L"options") {
    HWND meter = FindMeter(60);
    Check(meter != nullptr, "the meter window shows");
    return meter != nullptr ? ChooseTransparentText(meter) : 1;
  }
  if (phase == L"settings") {
    HWND meter = FindMeter(60);
    Check(meter != nullptr, "the meter window shows");
    return meter != nullptr ? CheckSettings(program, meter) : 1;
  }
  if (phase == L"again") {
    HWND meter = FindMeter(60);
    Check(meter != nullptr, "the meter window shows");
    return meter != nullptr ? CheckEachAskedAgain(meter) : 1;
  }
  if (phase == L"balloon") return ShowBalloon();
  if (phase == L"move") {
    HWND meter = FindMeter(10);
    if (meter == nullptr) return 1;
    ::SetWindowPos(meter, nullptr, _wtoi(argv[3]), _wtoi(argv[4]), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  if (phase == L"query-end" || phase == L"end-session") {
    HWND meter = FindMeter(60);
    Check(meter != nullptr, "the meter window shows");
    return meter != nullptr ? EndSession(meter, phase == L"end-session") : 1;
  }
  if (phase == L"exit") {
    HWND meter = FindMeter(60);
    Check(meter != nullptr, "the meter window shows");
    return meter != nullptr ? ExitMeter(meter) : 1;
  }
  std::fprintf(stderr, "meter_window_probe: no phase %ls\n", phase.c_str());
  return 2;
}

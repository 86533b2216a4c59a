#include "windows/DialogSlot.h"

#include "windows/MeterLook.h"

namespace flowtally::windows {

namespace {

// What HoldingProc hands on at WM_INITDIALOG.
struct Holding {
  HWND& held;
  DLGPROC proc;
  LPARAM param;
};

}  // namespace

std::optional<INT_PTR> DialogSlot::Run(int templateId, HWND owner, DLGPROC proc, LPARAM param) {
  if (m_dialog != nullptr) {
    ComeForward(m_dialog);
    return std::nullopt;
  }
  Holding holding{m_dialog, proc, param};
  const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner,
                                           HoldingProc, reinterpret_cast<LPARAM>(&holding));
  m_dialog = nullptr;
  return result;
}

INT_PTR CALLBACK DialogSlot::HoldingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Before WM_INITDIALOG (WM_SETFONT) the dialog's own procedure has nothing to work on yet.
  if (message != WM_INITDIALOG) return FALSE;
  const Holding& holding = *reinterpret_cast<const Holding*>(lParam);
  holding.held = dialog;
  // From here on the dialog's own procedure gets its messages, this one first.
  ::SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(holding.proc));
  return holding.proc(dialog, message, wParam, holding.param);
}

}  // namespace flowtally::windows

#include "windows/OptionsSettings.h"

#include <commctrl.h>

#include <initializer_list>
#include <utility>

#include "res/resource.h"
#include "store/ByteFormat.h"
#include "store/CNumber.h"
#include "util/WideText.h"
#include "windows/DialogControls.h"

namespace flowtally::windows {

using namespace flowtally::store;

namespace {

// In dialog units, as the Linux dialog lays them out: the billing group
// below the interface's group, the two check boxes below it, the units'
// group below them, then the OK and Cancel row; the dialog that much
// higher than its template.
constexpr int kBillingGroupTop = 42 + 34 + 7;
constexpr int kBillingGroupHeight = 76;
constexpr int kIpv6BoxTop = kBillingGroupTop + kBillingGroupHeight + 4;
constexpr int kRememberPositionBoxTop = kIpv6BoxTop + 13;
constexpr int kUnitsGroupTop = kRememberPositionBoxTop + 10 + 4;
constexpr int kUnitsGroupHeight = 56;
constexpr int kButtonRowTop = kUnitsGroupTop + kUnitsGroupHeight + 7;
constexpr int kDialogWidth = 229;
constexpr int kDialogHeight = kButtonRowTop + 14 + 7;
// A group's rows: caption, field (and its unit), then the sign.
constexpr int kFirstRowOffset = 14;
constexpr int kRowStep = 20;
constexpr int kCaptionLeft = 14;
constexpr int kCaptionWidth = 80;
constexpr int kFieldLeft = 96;
constexpr int kFieldHeight = 14;
constexpr int kSignLeft = 184;
constexpr int kCheckBoxSignLeft = 96;

constexpr DWORD kEditStyle = WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kSpinStyle = UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

int RowTop(int groupTop, int row) { return groupTop + kFirstRowOffset + row * kRowStep; }

void AddCaption(HWND dialog, const wchar_t* text, int top) {
  AddControl(dialog, {-1, L"Static", text, SS_LEFT, kCaptionLeft, top + 2, kCaptionWidth, 8});
}

void AddSpin(HWND dialog, int id, int buddy, int left, int top, int lowest, int highest) {
  HWND spin = AddControl(dialog, {id, UPDOWN_CLASSW, L"", kSpinStyle, left, top, 10, kFieldHeight});
  ::SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, buddy)), 0);
  ::SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(lowest), highest);
}

void AddItem(HWND box, const wchar_t* text, int value) {
  const LRESULT item = ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  ::SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(item), value);
}

void SelectValue(HWND box, int value) {
  const LRESULT count = ::SendMessageW(box, CB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count; ++item) {
    if (::SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(item), 0) == value) {
      ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
  }
}

int SelectedValue(HWND box) {
  return static_cast<int>(
      ::SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(::SendMessageW(box, CB_GETCURSEL, 0, 0)), 0));
}

bool IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

OptionsSettings::OptionsSettings(HWND dialog) : m_dialog(dialog), m_tooltip(RefusalSign::MakeTooltip(dialog)) {
  SetClientSize(dialog, kDialogWidth, kDialogHeight);
  MoveControlTo(dialog, IDOK, 7, kButtonRowTop);
  MoveControlTo(dialog, IDCANCEL, 172, kButtonRowTop);
  const auto sign = [&](const char* key, int control, int id, int x, int y) {
    m_signs.emplace_back(control, std::make_unique<RefusalSign>(key, dialog, m_tooltip, id, x, y));
  };

  AddControl(dialog, {IDC_BILLING, L"Button", L"Billing month and data limit: ", BS_GROUPBOX, 7, kBillingGroupTop,
                      215, kBillingGroupHeight});
  int top = RowTop(kBillingGroupTop, 0);
  AddCaption(dialog, L"Month starts on &day:", top);
  AddControl(dialog, {IDC_MONTH_START_DAY, L"Edit", L"", kEditStyle | ES_NUMBER, kFieldLeft, top, 40, kFieldHeight,
                      WS_EX_CLIENTEDGE});
  AddSpin(dialog, IDC_MONTH_START_DAY_SPIN, IDC_MONTH_START_DAY, kFieldLeft + 40, top, kFirstMonthStartDay,
          kLastMonthStartDay);
  sign(kMonthStartDayKey, IDC_MONTH_START_DAY, IDC_REFUSED_MONTH_START_DAY, kSignLeft, top + 2);
  top = RowTop(kBillingGroupTop, 1);
  AddCaption(dialog, L"Monthly &limit:", top);
  AddControl(dialog, {IDC_MONTHLY_LIMIT, L"Edit", L"", kEditStyle, kFieldLeft, top, 60, kFieldHeight,
                      WS_EX_CLIENTEDGE});
  AddControl(dialog, {IDC_LIMIT_UNIT, L"Static", L"", SS_LEFT, kFieldLeft + 64, top + 2, 20, 8});
  sign(kMonthlyLimitBytesKey, IDC_MONTHLY_LIMIT, IDC_REFUSED_MONTHLY_LIMIT, kSignLeft, top + 2);
  top = RowTop(kBillingGroupTop, 2);
  AddCaption(dialog, L"&Warn at:", top);
  AddControl(dialog, {IDC_WARN_PERCENT, L"Edit", L"", kEditStyle | ES_NUMBER, kFieldLeft, top, 40, kFieldHeight,
                      WS_EX_CLIENTEDGE});
  AddSpin(dialog, IDC_WARN_PERCENT_SPIN, IDC_WARN_PERCENT, kFieldLeft + 40, top, kLeastWarnPercent, kMostWarnPercent);
  AddControl(dialog, {-1, L"Static", L"%", SS_LEFT, kFieldLeft + 54, top + 2, 10, 8});
  sign(kWarnPercentKey, IDC_WARN_PERCENT, IDC_REFUSED_WARN_PERCENT, kSignLeft, top + 2);

  const auto checkBox = [&](int id, const wchar_t* text, int boxTop, int width, const char* key, int signId) {
    AddControl(dialog, {id, L"Button", text, BS_AUTOCHECKBOX | WS_TABSTOP, 12, boxTop, width, 10});
    sign(key, id, signId, kCheckBoxSignLeft, boxTop);
  };
  checkBox(IDC_COUNT_IPV6, L"Count IPv6 traffic", kIpv6BoxTop, 80, kCountIpv6Key, IDC_REFUSED_COUNT_IPV6);
  checkBox(IDC_REMEMBER_POSITION, L"Remember position", kRememberPositionBoxTop, 84, kRememberPositionKey,
           IDC_REFUSED_REMEMBER_POSITION);

  AddControl(dialog, {IDC_UNITS, L"Button", L"Units: ", BS_GROUPBOX, 7, kUnitsGroupTop, 215, kUnitsGroupHeight});
  using Items = std::initializer_list<std::pair<const wchar_t*, int>>;
  const auto list = [&](int row, const wchar_t* caption, int id, Items items, const char* key, int signId) {
    const int rowTop = RowTop(kUnitsGroupTop, row);
    AddCaption(dialog, caption, rowTop);
    HWND box = AddControl(dialog, {id, L"ComboBox", L"", kListStyle, kFieldLeft, rowTop, 84, 60});
    for (const auto& [text, value] : items) AddItem(box, text, value);
    sign(key, id, signId, kSignLeft, rowTop + 2);
  };
  list(0, L"&Rates in:", IDC_RATE_UNIT,
       {{L"bits per second", static_cast<int>(RateUnit::Bits)},
        {L"bytes per second", static_cast<int>(RateUnit::Bytes)}},
       kRateUnitKey, IDC_REFUSED_RATE_UNIT);
  list(1, L"&Kilo is:", IDC_UNIT_BASE,
       {{L"1024", static_cast<int>(UnitBase::Binary)}, {L"1000", static_cast<int>(UnitBase::Decimal)}}, kUnitBaseKey,
       IDC_REFUSED_UNIT_BASE);
}

void OptionsSettings::Show(const UserSettings& settings, const RefusedSettings& refused) {
  m_showing = true;
  ::SetDlgItemInt(m_dialog, IDC_MONTH_START_DAY, static_cast<UINT>(settings.monthStartDay), FALSE);
  ::SetDlgItemInt(m_dialog, IDC_WARN_PERCENT, static_cast<UINT>(settings.warnPercent), FALSE);
  m_limit.Show(settings.monthlyLimitBytes, settings.units.base);
  ShowLimit();
  ::CheckDlgButton(m_dialog, IDC_COUNT_IPV6, settings.countIpv6 ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_dialog, IDC_REMEMBER_POSITION, settings.rememberPosition ? BST_CHECKED : BST_UNCHECKED);
  SelectValue(Item(IDC_RATE_UNIT), static_cast<int>(settings.units.rate));
  SelectValue(Item(IDC_UNIT_BASE), static_cast<int>(settings.units.base));
  m_showing = false;
  for (const auto& [control, sign] : m_signs) sign->Show(refused);
}

void OptionsSettings::ShowLimit() {
  ::SetDlgItemTextW(m_dialog, IDC_MONTHLY_LIMIT, util::WideFromUtf8(LimitText(m_limit.Number())).c_str());
  ::SetDlgItemTextW(m_dialog, IDC_LIMIT_UNIT, util::WideFromUtf8(LimitUnitOf(m_limit.Base()).name).c_str());
}

RefusalSign& OptionsSettings::SignOf(int controlId) {
  for (auto& [control, sign] : m_signs) {
    if (control == controlId) return *sign;
  }
  return *m_signs.front().second;
}

void OptionsSettings::OnCommand(int id, int code) {
  if (m_showing) return;
  const bool changed = ((id == IDC_MONTH_START_DAY || id == IDC_MONTHLY_LIMIT || id == IDC_WARN_PERCENT) &&
                        code == EN_CHANGE) ||
                       ((id == IDC_COUNT_IPV6 || id == IDC_REMEMBER_POSITION) && code == BN_CLICKED) ||
                       ((id == IDC_RATE_UNIT || id == IDC_UNIT_BASE) && code == CBN_SELCHANGE);
  if (!changed) return;
  SignOf(id).ControlChanged();
  if (id == IDC_UNIT_BASE) ShowBase(ChosenBase());
}

// The same limit in the other kilo's unit, which is no change of the
// user's: a refused limit stays kept. A limit typed wrong stays as typed,
// for OK to name.
void OptionsSettings::ShowBase(UnitBase base) {
  const std::optional<double> typed = TypedLimit();
  m_limit.ShowInBase(typed.value_or(m_limit.Number()), base);
  m_showing = true;
  if (typed) {
    ShowLimit();
  } else {
    ::SetDlgItemTextW(m_dialog, IDC_LIMIT_UNIT, util::WideFromUtf8(LimitUnitOf(base).name).c_str());
  }
  m_showing = false;
}

UnitBase OptionsSettings::ChosenBase() const { return static_cast<UnitBase>(SelectedValue(Item(IDC_UNIT_BASE))); }

std::optional<int> OptionsSettings::NumberIn(int id, int lowest, int highest) const {
  const std::optional<uint64_t> number = ReadPlainUnsigned(util::Utf8FromWide(TextOf(Item(id))));
  if (!number || *number < static_cast<uint64_t>(lowest) || *number > static_cast<uint64_t>(highest)) {
    return std::nullopt;
  }
  return static_cast<int>(*number);
}

std::optional<double> OptionsSettings::TypedLimit() const {
  return ReadLimitText(util::Utf8FromWide(TextOf(Item(IDC_MONTHLY_LIMIT))));
}

std::optional<OptionsSettings::Problem> OptionsSettings::Check() const {
  const auto from = [](auto lowest, auto highest) {
    return " from " + std::to_string(lowest) + " to " + std::to_string(highest);
  };
  if (!NumberIn(IDC_MONTH_START_DAY, kFirstMonthStartDay, kLastMonthStartDay)) {
    return Problem{"The month starts on a day" + from(kFirstMonthStartDay, kLastMonthStartDay) + ".",
                   Item(IDC_MONTH_START_DAY)};
  }
  if (!TypedLimit()) {
    return Problem{std::string("The monthly limit is a number of ") + LimitUnitOf(m_limit.Base()).name +
                       from(0, static_cast<long long>(kLargestShownLimit)) +
                       " with at most two decimals, or \"No limit\".",
                   Item(IDC_MONTHLY_LIMIT)};
  }
  if (!NumberIn(IDC_WARN_PERCENT, kLeastWarnPercent, kMostWarnPercent)) {
    return Problem{"The warning comes at a share" + from(kLeastWarnPercent, kMostWarnPercent) + " %.",
                   Item(IDC_WARN_PERCENT)};
  }
  return std::nullopt;
}

void OptionsSettings::Take(UserSettings& settings, RefusedSettings& kept) const {
  settings.monthStartDay =
      NumberIn(IDC_MONTH_START_DAY, kFirstMonthStartDay, kLastMonthStartDay).value_or(settings.monthStartDay);
  settings.monthlyLimitBytes = m_limit.BytesOf(TypedLimit().value_or(m_limit.Number()));
  settings.warnPercent =
      NumberIn(IDC_WARN_PERCENT, kLeastWarnPercent, kMostWarnPercent).value_or(settings.warnPercent);
  settings.countIpv6 = IsChecked(m_dialog, IDC_COUNT_IPV6);
  settings.rememberPosition = IsChecked(m_dialog, IDC_REMEMBER_POSITION);
  settings.units.rate = static_cast<RateUnit>(SelectedValue(Item(IDC_RATE_UNIT)));
  settings.units.base = ChosenBase();
  kept.clear();
  for (const auto& [control, sign] : m_signs) sign->AddKept(kept);
}

}  // namespace flowtally::windows

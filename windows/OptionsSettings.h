#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/ShownLimit.h"
#include "store/UserSettings.h"
#include "windows/RefusalSign.h"

namespace flowtally::windows {

// Options' controls beside its template's, as the Linux dialog has them:
// between the designed controls, which keep their places, and the OK and
// Cancel row, moved down to stay 7 units above the bottom edge: the billing
// month and the data limit in a group, "Count IPv6 traffic", "Remember
// position" and the units; beside each control the sign of its refused value
// in flowtally.ini.
class OptionsSettings {
 public:
  // Makes them in the running dialog, which grows to hold them.
  explicit OptionsSettings(HWND dialog);

  // Shows `settings`, and the refused values beside their controls.
  void Show(const store::UserSettings& settings, const store::RefusedSettings& refused);
  // A notification of one of the controls (WM_COMMAND's identifier and code):
  // a change of the user's ends its refused value's sign; another kilo shows
  // the limit in its unit.
  void OnCommand(int id, int code);

  // A typed value that cannot be taken: what the user is told, and its field.
  struct Problem {
    std::string text;
    HWND field;
  };
  std::optional<Problem> Check() const;
  // Puts the controls' values into `settings`, and the refused values whose
  // controls were left alone into `kept`. Only after Check found nothing.
  void Take(store::UserSettings& settings, store::RefusedSettings& kept) const;

 private:
  HWND Item(int id) const { return ::GetDlgItem(m_dialog, id); }
  store::UnitBase ChosenBase() const;
  void ShowLimit();
  void ShowBase(store::UnitBase base);
  std::optional<int> NumberIn(int id, int lowest, int highest) const;
  std::optional<double> TypedLimit() const;
  RefusalSign& SignOf(int controlId);

  HWND m_dialog;
  HWND m_tooltip;
  std::vector<std::pair<int, std::unique_ptr<RefusalSign>>> m_signs;
  store::ShownLimit m_limit;
  // While the program itself puts values into the controls: no change of the user's.
  bool m_showing = false;
};

}  // namespace flowtally::windows

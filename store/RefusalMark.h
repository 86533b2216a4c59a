#pragma once

#include <string>

#include "store/UserSettings.h"

namespace flowtally::store {

// What an Options control notes of its key's value in flowtally.ini that
// was refused: the note stands until the user changes the control. Left
// alone, the control's default applies and the file keeps its value; once
// changed, the control's value replaces it.
class RefusalMark {
 public:
  explicit RefusalMark(std::string key) : m_key(std::move(key)) {}

  const std::string& Key() const { return m_key; }
  // Takes up the refused value of the mark's key, if `refused` holds one,
  // as not changed yet. Called once the control shows its value.
  void Show(const RefusedSettings& refused);
  // A refused value is noted and its control not changed since Show.
  bool Noted() const { return !m_refused.key.empty() && !m_changed; }
  // What the note says of it: "flowtally.ini holds monthStartDay="99", not a
  // day of the month from 1 to 28: refused. The file keeps it until this
  // value is changed."
  std::string Text() const;
  // The control's value changed: it replaces the file's.
  void ControlChanged() { m_changed = true; }
  // Adds the refused value to `kept` while it is noted.
  void AddKept(RefusedSettings& kept) const;

 private:
  std::string m_key;
  RefusedSetting m_refused;
  bool m_changed = false;
};

}  // namespace flowtally::store

#include "store/RefusalMark.h"

namespace flowtally::store {

namespace {

// The value's letters a note has room for.
constexpr std::size_t kShownLetters = 60;

}  // namespace

void RefusalMark::Show(const RefusedSettings& refused) {
  const RefusedSetting* const found = RefusedValueOf(refused, m_key);
  m_refused = found ? *found : RefusedSetting{};
  m_changed = false;
}

std::string RefusalMark::Text() const {
  if (m_refused.key.empty()) return {};
  return std::string(kUserSettingsFileName) + " holds " + m_key + "=" + ShownValue(m_refused, kShownLetters) + ", " +
         m_refused.why + ": refused. The file keeps it until this value is changed.";
}

void RefusalMark::AddKept(RefusedSettings& kept) const {
  if (Noted()) kept.push_back(m_refused);
}

}  // namespace flowtally::store

#include "dialogs/RefusalNote.h"

namespace flowtally {

using namespace flowtally::store;

namespace {

// The note is as short as it can be beside its control; its tooltip says all.
constexpr std::size_t kNoteLetters = 12;
constexpr std::size_t kToolTipLetters = 60;

}  // namespace

RefusalNote::RefusalNote(std::string key, QWidget* parent) : QLabel(parent), m_key(std::move(key)) {
  setObjectName(QString::fromStdString("IDC_REFUSED_" + m_key));
  hide();
}

void RefusalNote::Show(const RefusedSettings& refused) {
  const RefusedSetting* const found = RefusedValueOf(refused, m_key);
  m_changed = false;
  m_refused = found ? *found : RefusedSetting{};
  setVisible(found != nullptr);
  if (!found) return;
  setText(QString::fromStdString("Refused: " + ShownValue(*found, kNoteLetters)));
  setToolTip(QString::fromStdString("flowtally.ini holds " + m_key + "=" + ShownValue(*found, kToolTipLetters) +
                                    ", " + found->why + ". The file keeps it until this value is changed."));
}

void RefusalNote::AddKept(RefusedSettings& kept) const {
  if (!m_refused.key.empty() && !m_changed) kept.push_back(m_refused);
}

void RefusalNote::ControlChanged() {
  m_changed = true;
  hide();
}

}  // namespace flowtally

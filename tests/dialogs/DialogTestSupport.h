#pragma once

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/AdapterTable.h"

class FakeAdapterTable : public AdapterTable {
 public:
  std::vector<Adapter> adapters;
  std::vector<Adapter> Adapters() const override { return adapters; }
};

// The control named `id` in `dialog`; fails the test when there is none.
template <typename Control>
Control* Find(QWidget& dialog, const char* id) {
  auto* control = dialog.findChild<Control*>(id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control;
}

// The named controls that Tab visits, in the order it visits them.
inline std::vector<std::string> TabOrder(QWidget& dialog) {
  std::vector<std::string> order;
  for (QWidget* widget = dialog.nextInFocusChain(); widget != &dialog;
       widget = widget->nextInFocusChain()) {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->objectName().startsWith("ID")) {
      order.push_back(widget->objectName().toStdString());
    }
  }
  return order;
}

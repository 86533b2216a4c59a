#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FakeServices.h"

using namespace flowtally::platform;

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

// The controls whose text is wider than the room the template gives it
// (check and radio boxes lose their indicator's width and spacing).
inline std::vector<std::string> ClippedTexts(QWidget& dialog) {
  std::vector<std::string> clipped;
  for (QWidget* control : dialog.findChildren<QWidget*>()) {
    QString text;
    int room = control->width();
    const QStyle* style = control->style();
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
      text = check->text();
      room -= style->pixelMetric(QStyle::PM_IndicatorWidth) +
              style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
      text = radio->text();
      room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
              style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      text = button->text();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      text = label->text();
    }
    // A mnemonic's "&" is not drawn ("&&" draws one).
    text.replace(QRegularExpression("&(.)"), "\\1");
    if (control->fontMetrics().horizontalAdvance(text) > room) {
      clipped.push_back(control->objectName().toStdString());
    }
  }
  return clipped;
}

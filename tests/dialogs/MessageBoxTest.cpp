#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"

using namespace flowtally::platform;

namespace {

std::vector<QMessageBox*> ShowingBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) boxes.push_back(box);
  }
  return boxes;
}

// The real boxes: shown and returned from at once, one of each kind.
struct MessageBoxTest : ::testing::Test {
  void TearDown() override {
    for (QMessageBox* box : ShowingBoxes()) delete box;
  }
};

TEST_F(MessageBoxTest, ABoxIsShownWithoutWaitingAndOnlyOnceWhileItShows) {
  ShowMessageBox("Can't save configuration to a file!", "Error", BoxIcon::Error);
  ShowMessageBox("Can't save configuration to a file!", "Error", BoxIcon::Error);
  ShowMessageBox("Another failure", "Error", BoxIcon::Information);
  std::vector<QMessageBox*> boxes = ShowingBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (QMessageBox* box : boxes) {
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(box->windowTitle(), "Error");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  }

  // OK closes it; the next failure of that kind is shown again.
  QMessageBox* saveBox = boxes[0]->text() == "Another failure" ? boxes[1] : boxes[0];
  EXPECT_EQ(saveBox->icon(), QMessageBox::Critical);
  saveBox->button(QMessageBox::Ok)->click();
  EXPECT_EQ(ShowingBoxes().size(), 1u);
  ShowMessageBox("Can't save configuration to a file!", "Error", BoxIcon::Error);
  EXPECT_EQ(ShowingBoxes().size(), 2u);
}

// A modal dialog holds the input of every other window: a box shown from it
// is modal too, so that it can be answered.
TEST_F(MessageBoxTest, ABoxFromAModalDialogCanBeAnswered) {
  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  ShowMessageBox("Choose a network interface from the list.", "Options", BoxIcon::Exclamation);
  ASSERT_EQ(ShowingBoxes().size(), 1u);
  EXPECT_EQ(ShowingBoxes()[0]->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(QApplication::activeModalWidget(), ShowingBoxes()[0]);
}

}  // namespace

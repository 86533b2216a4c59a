#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "res/resource.h"
#include "store/SettingsFile.h"
#include "support/ProcessEventsUntil.h"
#include "MeterFixture.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

namespace {

// The meter on the real message boxes: a failure box must never stop the
// one-second timer that samples, draws and saves.
class MeterBoxes : public MeterFixture {
 protected:
  void SetUp() override {
    SetMessageBoxHandler(nullptr);  // the recorder puts itself back afterwards
    StartMeter();
    // Were a box to run its own event loop inside the tick, this would be
    // the only way out of it.
    m_rescue.setSingleShot(true);
    QObject::connect(&m_rescue, &QTimer::timeout, [] {
      for (QMessageBox* box : Boxes()) box->close();
    });
    m_rescue.start(15000);
  }
  void TearDown() override {
    for (QMessageBox* box : Boxes()) delete box;
    MeterFixture::TearDown();
  }
  static std::vector<QMessageBox*> Boxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) boxes.push_back(box);
    }
    return boxes;
  }
  // Lets the meter's own timer run until its next fold has come.
  void FoldAtTheNextTick() { g_saveCountdown = 1; }
  bool TickSampled(float bytes) {
    return ProcessEventsUntil([&] { return meter->Meter().m_uploadHistory.back() == bytes; });
  }
  void Upload(uint16_t bytes) { feed.Push(Ipv4Header("127.0.0.1", "10.9.9.9", bytes - 14)); }
  std::string Log() const { return ReadWholeFile(DataFolder() / "stats.dat"); }

 private:
  QTimer m_rescue;
};

TEST_F(MeterBoxes, AFailedSaveShowsOneBoxWhileTheMeterTicksOnAndTheNextFoldWritesEverything) {
  std::filesystem::create_directory(DataFolder() / "stats.dat");
  Upload(1000);
  FoldAtTheNextTick();
  ASSERT_TRUE(TickSampled(1000));
  // The write runs beside the user-interface thread; the tick after it tells.
  ASSERT_TRUE(ProcessEventsUntil([] { return Boxes().size() == 1u; })) << Boxes().size();
  QMessageBox* box = Boxes()[0];
  EXPECT_EQ(box->text(), kSaveFailureText);
  EXPECT_EQ(box->windowTitle(), kSaveFailureCaption);
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_FALSE(box->isModal());

  // The box stays open: the meter samples and retries, without a second box.
  Upload(2000);
  FoldAtTheNextTick();
  EXPECT_TRUE(TickSampled(2000)) << "no tick while the box shows";
  EXPECT_EQ(Boxes().size(), 1u);

  // The obstacle goes; nobody has pressed OK.
  std::filesystem::remove(DataFolder() / "stats.dat");
  Upload(4000);
  FoldAtTheNextTick();
  EXPECT_TRUE(ProcessEventsUntil([&] {
    FoldAtTheNextTick();
    return Log() == "2024-03-05 0 7000\r\r\n";
  })) << Log();
  EXPECT_EQ(Boxes(), std::vector<QMessageBox*>{box});
}

}  // namespace

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "dialogs/AboutDlg.h"
#include "support/FakeServices.h"

using namespace flowtally;
using namespace flowtally::platform;

namespace {

const QColor kNormal(0, 0, 238);
const QColor kVisited(85, 26, 139);

QColor Highlight() { return QApplication::palette().color(QPalette::Highlight); }

// True when some pixel of the link, as drawn now, has exactly `colour`: the
// underline is a solid line in the text colour.
bool Shows(CLinkStatic& link, const QColor& colour) {
  const QImage drawn = link.grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      if (drawn.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}

void MoveTo(CLinkStatic& link, QPoint point) {
  QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(link.mapToGlobal(point)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&link, &move);
}

void ClickAt(CLinkStatic& link, QPoint point) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(point), QPointF(link.mapToGlobal(point)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&link, &event);
  }
}

struct AboutDlgTest : ::testing::Test {
  RecordingUrlOpener opener;
  MessageBoxRecorder boxes;
  CAboutDlg dialog{opener};
  CLinkStatic& link = dialog.m_homeLink;
  void SetUp() override { dialog.show(); }
};

TEST_F(AboutDlgTest, BuiltFromItsTemplate) {
  EXPECT_EQ(dialog.objectName(), "IDD_ABOUT");
  EXPECT_EQ(dialog.windowTitle(), "About");
  EXPECT_EQ(dialog.parentWidget(), nullptr);
  const DialogUnits units(dialog.logicalDpiX(), dialog.logicalDpiY());
  EXPECT_EQ(dialog.size(), units.ToPixels(QSize(229, 175)));
  EXPECT_EQ(Find<QPushButton>(dialog, "IDOK")->text(), "OK");
  std::vector<std::string> texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>("IDC_STATIC")) {
    texts.push_back(label->text().toStdString());
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Flowtally 1.0"), texts.end());
  EXPECT_NE(Find<QGroupBox>(dialog, "IDC_STATIC"), nullptr);
  EXPECT_EQ(&link, Find<CLinkStatic>(dialog, "IDC_HOME_LINK"));
  EXPECT_TRUE(ClippedTexts(dialog).empty()) << ::testing::PrintToString(ClippedTexts(dialog));

  // The link: the home page as target and tooltip, underlined, hand cursor.
  EXPECT_EQ(link.Target(), HomePageUrl());
  EXPECT_EQ(link.text().toStdString(), HomePageText());
  EXPECT_EQ(link.toolTip().toStdString(), HomePageUrl());
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link.pos(), units.ToPixels(QRect(123, 31, 76, 8)).topLeft());
  EXPECT_EQ(link.width(), QFontMetrics(link.font()).horizontalAdvance(link.text()));

  Find<QPushButton>(dialog, "IDOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(AboutDlgTest, HomePageIsTheBuildSettingOrTheShippedHelpPage) {
  const std::string configured = FLOWTALLY_HOME_PAGE;
  if (configured.empty()) {
    EXPECT_EQ(HomePageUrl().rfind("file://", 0), 0u);
    EXPECT_EQ(HomePageUrl().substr(HomePageUrl().size() - 10), "/help.html");
    EXPECT_EQ(HomePageText(), "Flowtally help");
  } else {
    EXPECT_EQ(HomePageUrl(), configured);
    EXPECT_EQ(HomePageText(), configured);
  }
  // The link fits inside the box.
  EXPECT_LE(link.geometry().right(), dialog.width());
}

// In a dark theme the designed blue and purple would sink into the
// background; the link takes lighter ones there.
TEST(AboutDlgDarkTest, TheLinkStaysReadableOnADarkPalette) {
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(40, 40, 40));
  dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
  QApplication::setPalette(dark);
  {
    RecordingUrlOpener opener;
    CAboutDlg dialog{opener};
    dialog.show();
    CLinkStatic& link = dialog.m_homeLink;
    const QColor background = dialog.palette().color(QPalette::Window);
    for (const QColor& colour : {link.m_normalColor, link.m_visitedColor}) {
      EXPECT_GT(colour.lightness() - background.lightness(), 100) << colour.name().toStdString();
    }
    EXPECT_TRUE(Shows(link, link.m_normalColor));
    EXPECT_NE(link.m_normalColor, kNormal);
  }
  QApplication::setPalette(light);
  RecordingUrlOpener opener;
  CAboutDlg dialog{opener};
  EXPECT_EQ(dialog.m_homeLink.m_normalColor, kNormal) << "the designed colours on a light palette";
  EXPECT_EQ(dialog.m_homeLink.m_visitedColor, kVisited);
}

TEST_F(AboutDlgTest, ColoursFollowHoverAndVisit) {
  const QPoint inside(1, 1);
  const QPoint outside(link.width() + 5, 1);
  EXPECT_EQ(link.CtlColor(), kNormal);
  EXPECT_TRUE(Shows(link, kNormal));

  MoveTo(link, inside);  // hovering starts at once, with the mouse held
  EXPECT_EQ(link.CtlColor(), Highlight());
  EXPECT_TRUE(Shows(link, Highlight()));
  EXPECT_EQ(QWidget::mouseGrabber(), &link);
  MoveTo(link, inside);
  EXPECT_EQ(QWidget::mouseGrabber(), &link);
  MoveTo(link, outside);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_TRUE(Shows(link, kNormal));

  MoveTo(link, inside);
  ClickAt(link, inside);  // opened: still hovering, visited once the mouse leaves
  EXPECT_EQ(opener.opened, std::vector<std::string>{HomePageUrl()});
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(Shows(link, Highlight()));
  MoveTo(link, outside);
  EXPECT_EQ(link.CtlColor(), kVisited);
  EXPECT_TRUE(Shows(link, kVisited));
  MoveTo(link, inside);
  EXPECT_TRUE(Shows(link, Highlight()));
  MoveTo(link, outside);
  EXPECT_TRUE(Shows(link, kVisited));

  // A failed open clears the visited state and lets go of the mouse.
  opener.result = 31;
  MoveTo(link, inside);
  ClickAt(link, inside);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(link.CtlColor(), kNormal);
  EXPECT_TRUE(Shows(link, kNormal));
}

TEST_F(AboutDlgTest, FailedOpenShowsTheTablesText) {
  const std::pair<int, const char*> cases[] = {
      {31, "There is no application associated\nwith the given filename extension."},
      {26, "A sharing violation occurred. "},
      {2, "The specified file was not found."},
      {4, "Unknown Error (4) occurred."},
      {33, "Unknown Error (33) occurred."},
  };
  for (const auto& [code, text] : cases) {
    boxes.boxes.clear();
    opener.result = code;
    ClickAt(link, {1, 1});
    ASSERT_EQ(boxes.boxes.size(), 1u) << "code " << code;
    EXPECT_EQ(boxes.boxes[0].text, std::string("Unable to open hyperlink:\n\n") + text);
    EXPECT_EQ(boxes.boxes[0].caption, ApplicationName());
    EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Exclamation);
  }
  EXPECT_TRUE(dialog.isVisible());
}

// The opener reports later: the box comes when it does, also when the
// dialog has been closed in between.
TEST_F(AboutDlgTest, TheFailureBoxComesWhenTheOpenerReports) {
  opener.holdResults = true;
  opener.result = 31;
  ClickAt(link, {1, 1});
  EXPECT_TRUE(boxes.boxes.empty()) << "the click waited for the opener";
  opener.ReportHeld();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Unable to open hyperlink:\n\n"
            "There is no application associated\nwith the given filename extension.");
  EXPECT_EQ(link.CtlColor(), kNormal);
}

TEST(AboutDlgLifeTest, AReportAfterTheDialogClosedStillShowsTheFailure) {
  RecordingUrlOpener opener;
  MessageBoxRecorder boxes;
  opener.holdResults = true;
  opener.result = 2;
  {
    CAboutDlg dialog(opener);
    dialog.show();
    ClickAt(dialog.m_homeLink, {1, 1});
  }
  opener.ReportHeld();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Unable to open hyperlink:\n\nThe specified file was not found.");
}

// A link placed by hand in a wider and higher control.
struct LinkTest : ::testing::Test {
  RecordingUrlOpener opener;
  QWidget parent;
  CLinkStatic link{opener, &parent};
  const QRect placed{10, 20, 300, 40};

  void Place(Qt::Alignment alignment, const char* text = "http://example.org/") {
    link.setText(text);
    link.setAlignment(alignment);
    link.setGeometry(placed);
  }
  QSize TextSize() const {
    const QFontMetrics metrics(link.font());
    return {metrics.horizontalAdvance(link.text()), metrics.height()};
  }
};

TEST_F(LinkTest, FitToTextKeepsTheAlignedEdge) {
  struct Case {
    const char* name;
    Qt::Alignment alignment;
  };
  const Case cases[] = {{"left", Qt::AlignLeft | Qt::AlignTop},
                        {"centre", Qt::AlignHCenter | Qt::AlignTop},
                        {"right", Qt::AlignRight | Qt::AlignTop},
                        {"left, centred vertically", Qt::AlignLeft | Qt::AlignVCenter}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Place(row.alignment);
    link.PreSubclassWindow();
    const QSize text = TextSize();
    ASSERT_LT(text.width(), placed.width());
    const QRect fitted = link.geometry();
    EXPECT_LE(std::abs(fitted.width() - text.width()), 1);  // odd slack splits unevenly
    if (row.alignment & Qt::AlignVCenter) {
      EXPECT_LE(std::abs(fitted.height() - text.height()), 1);
      EXPECT_LE(std::abs(2 * fitted.center().y() - 2 * placed.center().y()), 1);
    } else {
      EXPECT_EQ(fitted.top(), placed.top());
      EXPECT_EQ(fitted.height(), text.height());
    }
    if (row.alignment & Qt::AlignHCenter) {
      EXPECT_LE(std::abs(2 * fitted.center().x() - 2 * placed.center().x()), 1);
    } else if (row.alignment & Qt::AlignRight) {
      EXPECT_EQ(fitted.right(), placed.right());
      EXPECT_EQ(fitted.width(), text.width());
    } else {
      EXPECT_EQ(fitted.left(), placed.left());
      EXPECT_EQ(fitted.width(), text.width());
    }
  }
}

TEST_F(LinkTest, TargetBeforeAttachIsOnlyStored) {
  Place(Qt::AlignLeft | Qt::AlignTop, "");
  link.SetTarget("http://example.org/first");
  EXPECT_EQ(link.geometry(), placed);
  EXPECT_TRUE(link.toolTip().isEmpty());
  link.PreSubclassWindow();  // an empty text shows the target
  EXPECT_EQ(link.text(), "http://example.org/first");
  EXPECT_EQ(link.toolTip(), "http://example.org/first");
  EXPECT_EQ(link.width(), TextSize().width());

  link.SetTarget("http://example.org/second");  // attached: the tooltip follows, the text stays
  EXPECT_EQ(link.Target(), "http://example.org/second");
  EXPECT_EQ(link.toolTip(), "http://example.org/second");
  EXPECT_EQ(link.text(), "http://example.org/first");
}

TEST_F(LinkTest, AnEmptyTargetTakesTheText) {
  Place(Qt::AlignLeft | Qt::AlignTop, "http://example.org/text");
  link.PreSubclassWindow();
  EXPECT_EQ(link.Target(), "http://example.org/text");
  link.OnLinkClicked();
  EXPECT_EQ(opener.opened, std::vector<std::string>{"http://example.org/text"});
}

TEST(AboutDlgLifeTest, ClosingWhileHoveringLetsGoOfTheMouse) {
  RecordingUrlOpener opener;
  {
    CAboutDlg dialog(opener);
    dialog.show();
    MoveTo(dialog.m_homeLink, {1, 1});
    ASSERT_EQ(QWidget::mouseGrabber(), &dialog.m_homeLink);
  }
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

}  // namespace

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "util/WideText.h"

using namespace flowtally::platform;
using flowtally::util::Utf8FromWide;

namespace {

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  ::GetWindowTextW(window, text, 512);
  return text;
}

struct Box {
  HWND window;
  std::string text;
};

// The message boxes of this process showing now with `caption`, with the text each shows.
std::vector<Box> ShowingBoxes(const std::wstring& caption) {
  struct Search {
    std::wstring caption;
    std::vector<Box> found;
  } search{caption, {}};
  ::EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(context);
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        wchar_t className[16] = {};
        ::GetClassNameW(window, className, 16);
        if (process != ::GetCurrentProcessId() || std::wstring(className) != L"#32770" ||
            !::IsWindowVisible(window) || TextOf(window) != wanted.caption) {
          return TRUE;
        }
        Box box{window, {}};
        // The text is the box's static that is not its icon.
        for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
          ::GetClassNameW(child, className, 16);
          if (std::wstring(className) == L"Static" && !TextOf(child).empty()) box.text = Utf8FromWide(TextOf(child));
        }
        wanted.found.push_back(box);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits up to 10 s for `count` boxes; then a moment more, so that one too many shows too.
std::vector<Box> WaitForBoxes(const std::wstring& caption, size_t count) {
  for (int tries = 0; tries < 100 && ShowingBoxes(caption).size() < count; ++tries) ::Sleep(100);
  ::Sleep(500);
  return ShowingBoxes(caption);
}

void Answer(const Box& box) {
  ::PostMessageW(box.window, WM_COMMAND, IDOK, 0);
  for (int tries = 0; tries < 50 && ::IsWindow(box.window); ++tries) ::Sleep(100);
}

TEST(MessageBoxWindowsTest, ABoxLeavesTheCallerGoingAndShowsOnceWhileItShows) {
  // Each call returns while its box still shows, unanswered.
  ShowMessageBox("Can't save configuration to a file!", "Error", BoxIcon::Error);
  ShowMessageBox("Can't save configuration to a file!", "Error", BoxIcon::Error);
  ShowMessageBox("Can't load icon", "Error", BoxIcon::Error);

  std::vector<Box> boxes = WaitForBoxes(L"Error", 2);
  ASSERT_EQ(boxes.size(), 2u) << "the same text twice shows one box";
  std::vector<std::string> texts{boxes[0].text, boxes[1].text};
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Can't load icon", "Can't save configuration to a file!"}));

  // Answered, the same text shows again.
  for (const Box& box : boxes) {
    if (box.text == "Can't load icon") Answer(box);
  }
  ASSERT_EQ(WaitForBoxes(L"Error", 1).size(), 1u);
  ShowMessageBox("Can't load icon", "Error", BoxIcon::Error);
  boxes = WaitForBoxes(L"Error", 2);
  EXPECT_EQ(boxes.size(), 2u);
  for (const Box& box : boxes) Answer(box);
  EXPECT_TRUE(WaitForBoxes(L"Error", 0).empty());
}

TEST(MessageBoxWindowsTest, TheCaptionIsTheProgramsName) {
  EXPECT_EQ(ApplicationName(), "message_box_tests");
}

}  // namespace

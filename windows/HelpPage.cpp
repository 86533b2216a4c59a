#include "windows/HelpPage.h"

#include "platform/RunningExecutable.h"

namespace flowtally::windows {

std::filesystem::path HelpPage() {
  std::error_code error;
  const std::filesystem::path program = platform::RunningExecutable(error);
  // Unknown, it is looked for in the folder the program was started from.
  return (error ? std::filesystem::path() : program.parent_path()) / L"help.html";
}

}  // namespace flowtally::windows

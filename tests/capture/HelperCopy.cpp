#include "HelperCopy.h"

#include "support/TestNetns.h"

using namespace flowtally::capture;

HelperCopy::HelperCopy(const std::string& capabilities) : m_path(m_folder.path() / "flowtally-capture") {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::permissions(m_folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec,
                  error);
  if (error || !fs::copy_file(kBuiltHelper, m_path, error)) return;
  m_ready = capabilities.empty() || RunProgram({"setcap", capabilities, m_path.string()});
}

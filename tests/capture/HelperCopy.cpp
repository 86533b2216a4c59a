#include "HelperCopy.h"

#include "support/TestNetns.h"

using namespace flowtally::capture;

HelperCopy::HelperCopy(bool withTheRight) : m_path(m_folder.path() / "flowtally-capture") {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::permissions(m_folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec,
                  error);
  if (error || !fs::copy_file(kBuiltHelper, m_path, error)) return;
  m_ready = !withTheRight || RunProgram({"setcap", "cap_net_raw+ep", m_path.string()});
}

#include "store/DataFolder.h"

#include "util/Diagnostic.h"

namespace flowtally::store {

void CreateDataFolder(const std::filesystem::path& folder) {
  // Every save makes sure of the folder: a folder that cannot be made is said once.
  static util::RepeatingFailure failure("cannot create the data folder");
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  failure.Report(error.value(), folder.string());
}

}  // namespace flowtally::store

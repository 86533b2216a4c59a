#pragma once

#include <string>

namespace flowtally::store {

// Told of each change of the daily table as it happens, so that sums of it
// are kept up to date without reading it all again.
class TableFollower {
 public:
  virtual ~TableFollower() = default;
  // The table was read from the file anew (at the start, or once someone
  // else changed the file): every sum of it is to be taken again.
  virtual void TableRead() = 0;
  // A fold added these bytes to the first record of `date`, appending it
  // when there was none.
  virtual void Folded(const std::string& date, double downloaded, double uploaded) = 0;
};

}  // namespace flowtally::store

#pragma once

#include <string>

#include "store/TableSums.h"

namespace flowtally::store {

// Told of each change of the daily table as it happens, so that sums of it
// are kept up to date without reading it all again.
class TableFollower {
 public:
  virtual ~TableFollower() = default;
  // What the sums of a table read anew are to be taken for; asked as a
  // reading begins, since they are taken where the file is read, off the
  // folding thread.
  virtual SumsFor SumsWanted() const = 0;
  // The table was read from the file anew (at the start, or once someone
  // else changed the file): `sums` are its own, taken for what SumsWanted
  // said then, with what the folds added meanwhile.
  virtual void TableRead(TableSums sums) = 0;
  // A fold added these bytes to the first record of `date`, appending it
  // when there was none.
  virtual void Folded(const std::string& date, double downloaded, double uploaded) = 0;
};

}  // namespace flowtally::store

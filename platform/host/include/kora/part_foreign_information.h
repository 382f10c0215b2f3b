// What a caller knows of a foreign file before the host reads it (a data-management dataset, a
// file fetched for the load): handed on to the part's creation and to the readers.
#pragma once

namespace Kora::Part {

class IForeignInformation {
 public:
  virtual ~IForeignInformation() = default;
  // Whether the foreign file is there to be read.
  virtual bool DoesFileExist() const = 0;
};

}  // namespace Kora::Part

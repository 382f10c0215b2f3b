// The host's part migrators: objects that bring the data of a part saved by an older release up to
// date. A module hands the host a migrator for a migration point and a part; the host runs it.
#pragma once

namespace Kora::Part {

class IPartMigrator {
 public:
  virtual ~IPartMigrator() = default;
  virtual void Migrate() = 0;

 protected:
  IPartMigrator() = default;
  IPartMigrator(const IPartMigrator&) = default;
  IPartMigrator& operator=(const IPartMigrator&) = default;
};

}  // namespace Kora::Part

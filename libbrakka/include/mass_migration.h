// The post-load migrator of mass data: parts saved by the legacy weight management (or by a
// release before 1899) get their mass records migrated after loading, when the customer default
// asks for it. The host obtains the migrator from CreatePostMigrator.
#pragma once

#include <brakka_export.h>
#include <kora/part_migrator.h>
#include <kora/sm.h>
#include <kora/tag.h>

namespace Kora::MassUtils {

class BRAKKA_EXPORT BaseMigrator : public Kora::Part::IPartMigrator {
 public:
  explicit BaseMigrator(unsigned int part) : m_tagPart(part) {}
  unsigned int GetPart() const;
  // The release number that follows `prefix` in the release text of the part's previous save
  // (history entry 1); 0 when there is none.
  static int GetSavedRelease(const char* prefix, unsigned int part);

 private:
  unsigned int m_tagPart;
};

class BRAKKA_EXPORT Qv1872PostMigrator : public BaseMigrator {
 public:
  explicit Qv1872PostMigrator(unsigned int part) : BaseMigrator(part) {}
  ~Qv1872PostMigrator() override;
  void Migrate() override;
};

// The migration point for which the mass migrator is made.
constexpr int MASS_POST_MIGRATION_POINT = 56;
// Parts saved by a release below this one are migrated after loading whatever their version.
constexpr int MASS_MIGRATION_RELEASE = 1899;

}  // namespace Kora::MassUtils

// Fills `migrator` with a new post-load mass migrator of the part for migration point 56; leaves
// it as it is for any other point.
BRAKKA_EXPORT void CreatePostMigrator(int migration_point, unsigned int part,
                                      Kora::Memory::SharedPtr<Kora::Part::IPartMigrator>& migrator);

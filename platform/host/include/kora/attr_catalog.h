// Description depositories of attribute templates seen through one interface (a part's, the
// template catalogue's, data management's by type key), the operations on descriptions in a
// depository, the template catalogue with its XML file, and local-to-UTC time conversion.
#pragma once

#include <kora/attr_templates.h>
#include <kora/tag.h>
#include <kora/timer.h>
#include <kora/ustring.h>

#include <memory>
#include <vector>

constexpr int ATTR_ERR_CATALOG_READ = 890008;   // a catalogue file that cannot be read or is no catalogue
constexpr int ATTR_ERR_CATALOG_WRITE = 890009;  // a catalogue file that cannot be written

namespace Kora::Attr {

class IDescriptionDepository {
 public:
  virtual ~IDescriptionDepository() = default;
  // The part whose unit types and base units values of the depository are kept in.
  virtual tag_t GetUnitsContext() const = 0;
  virtual std::vector<TemplateDescription> List() const = 0;
  // Adds the description, or replaces the one of its title (ignoring case).
  virtual void Put(const TemplateDescription& description) = 0;
  virtual bool Remove(const UString& title) = 0;
  // Whether an object holds an attribute under the description's title.
  virtual bool IsUsed(const UString& title) const = 0;
};

// The depository of the part's own templates (kora/attr_templates.h); PART_ERR_NOT_A_PART for a
// tag that is no part.
std::unique_ptr<IDescriptionDepository> GetPartDescriptionDepository(tag_t part);
// The data-management depository of a type key ("<prefix>:<type>"); made empty when `create` and
// none exists yet, else null when none. Process-wide, not filed.
IDescriptionDepository* GetPdmAttributeDescriptionDepository(const UString& type_key, bool create);
// The prefix of the type keys of parts' data-management depositories.
UString GetPartDescriptionDepositoryNamePrefix();

// The description of the title (ignoring case) and type (AnyType: any); hidden ones included.
bool GetDesc(const IDescriptionDepository& depository, const UString& title, int type, TemplateDescription* found);
// The descriptions of the title; hidden ones only when asked for, and only data-management based
// ones when asked for.
std::vector<TemplateDescription> FindDescriptions(const IDescriptionDepository& depository, const UString& title,
                                                  bool include_hidden, bool only_pdm_based);
void CreateDescription(const TemplateDescription& description, IDescriptionDepository& depository);
// Replaces `found` by `replacement` (which may carry another title).
void EditDescription(IDescriptionDepository& depository, const TemplateDescription& found,
                     const TemplateDescription& replacement);
bool RemoveDescription(IDescriptionDepository& depository, const TemplateDescription& description);
bool IsDescriptionUsed(const IDescriptionDepository& depository, const TemplateDescription& description);
// The titles whose alias is `alias` (ignoring case): all in `titles`, data-management based ones
// also in `pdm_titles`.
void GetTitlesFromAlias(const IDescriptionDepository& depository, const UString& alias, std::vector<UString>* titles,
                        std::vector<UString>* pdm_titles);

// The template catalogue: one process-wide depository that every Catalog object views. Its
// units context is the work part.
class Catalog {
 public:
  IDescriptionDepository& GetAttributeDescriptionDepository();
  // Replaces the catalogue's templates by those of the file: 0, or ATTR_ERR_CATALOG_READ with the
  // catalogue unchanged.
  int ImportFromFile(const UString& path);
  // Writes the catalogue's templates to the file: 0 or ATTR_ERR_CATALOG_WRITE.
  int ExportToFile(const UString& path);
  // Replaces each template of the part's depository that the catalogue also has (by title) by
  // the catalogue's: 0, or the code of the first replacement the depository refused (those
  // before it stay replaced). `replaced` (when given) counts the replaced ones.
  int Update(IDescriptionDepository& part_depository, int* replaced = nullptr);
  // Empties the catalogue.
  static void Clear();
};

}  // namespace Kora::Attr

namespace Kora::System::Time {
// The UTC date and time of a local one; the null date stays null.
date_s LocalToUTC(const date_s& local);
}  // namespace Kora::System::Time

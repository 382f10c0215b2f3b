// Attribute template descriptions of a part (the part's description depository: title, type,
// category, unit, array switch and the system's ownership, deletion and data-management marks),
// the check of an attribute write, and the behaviour-customisation scope of attribute services.
#pragma once

#include <kora/attr.h>
#include <kora/attr_template_details.h>
#include <kora/part_unit.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

constexpr int ATTR_ERR_LOCKED = 890007;  // a new value for a locked attribute

namespace Kora::Attr {

// One template description. Titles are unique in a depository (ignoring case).
struct TemplateDescription {
  UString title;
  int type = String;
  UString category;
  UString alias;              // another title the attribute may be asked for by (empty: none)
  Part::Unit::TypeRef unit;   // Number templates only
  bool array = false;         // attributes of the template are arrays
  bool system_owned = false;  // the system's own: users may not delete its attributes
  bool no_delete = false;     // its attributes may not be deleted
  bool pdm_based = false;     // defined by data management
  TemplateDetails details;    // limits, default, allowed values, note and switches
};

// Adds the template to the part's depository, or replaces the one of that title. Kept as an
// object of the part: filed and undone with it. Raises PART_ERR_NOT_A_PART, ATTR_ERR_BAD_TITLE,
// ATTR_ERR_BAD_TYPE (type outside 1 to 6) and ATTR_ERR_BAD_UNIT (a unit on a non-Number).
void SetTemplateDescription(tag_t part, const TemplateDescription& description);
// The part's template of that title and type (AnyType: any); false when none (or no part).
bool FindTemplateDescription(tag_t part, const UString& title, int type, TemplateDescription* found);
bool RemoveTemplateDescription(tag_t part, const UString& title);
std::vector<TemplateDescription> ListTemplateDescriptions(tag_t part);

// The titles of the holder's part's templates whose alias is `alias` (ignoring case), in template
// order: all of them in `titles`, the data-management based ones also in `pdm_titles`.
void GetTitlesFromAlias(tag_t holder, const UString& alias, std::vector<UString>* titles,
                        std::vector<UString>* pdm_titles);

// The template that governs attributes of a holder: the one of the holder's part.
bool FindTemplateOfHolder(tag_t holder, const UString& title, int type, TemplateDescription* found);

// Whether the value may be written to the holder under the description: 0, or ATTR_ERR_BAD_HOLDER,
// ATTR_ERR_BAD_TITLE, ATTR_ERR_BAD_TYPE, ATTR_ERR_BAD_UNIT, ATTR_ERR_TYPE_CONFLICT (the holder has
// the title with another type, or its template is of another type), ATTR_ERR_ARRAY_CONFLICT (the
// holder has the title as an array and the description is plain, or the reverse),
// ATTR_ERR_BAD_ELEMENT (a negative element of an array) and ATTR_ERR_LOCKED (a locked value given
// another value). Raises nothing.
int CheckUserAttribute(tag_t holder, const Desc& desc, const Attr& attr);

// Who asks the attribute services (callers customise their behaviour by it).
enum BehaviorCustomizationKey : int {
  BehaviorCustomizationKey_Default = 0,
  BehaviorCustomizationKey_PartCreation = 1,
  BehaviorCustomizationKey_Pdm = 2
};

// Makes the key the current one for the scope; scopes nest.
class BehaviorCustomizationUsage {
 public:
  explicit BehaviorCustomizationUsage(int key);
  ~BehaviorCustomizationUsage();
  BehaviorCustomizationUsage(const BehaviorCustomizationUsage&) = delete;
  BehaviorCustomizationUsage& operator=(const BehaviorCustomizationUsage&) = delete;
  // The innermost scope's key (BehaviorCustomizationKey_Default outside every scope).
  static int Current();

 private:
  int previous_;
};

}  // namespace Kora::Attr

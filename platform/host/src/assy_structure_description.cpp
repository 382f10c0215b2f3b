// Structure descriptions of minimally loaded multi-CAD parts and their JT override information.
#include <kora/assy_jt_load.h>
#include <kora/assy_structure_description.h>
#include <kora/part.h>
#include <kora/part_close.h>

#include <map>

namespace {

// Keeps JT override information by part tag and fills the structure descriptions of parts. The
// override records live in one static map, made on the first set and dropped when the part closes
// or on reset. Descriptions are held elsewhere and looked up by a text key taken from the part, so
// describing a part and asking for it later must use the same key.
struct PartFacts {
  Kora::DataManagement::JtOverrideInfo overrides;
};

// A std::map keeps its elements in place when others are added, so a pointer from FactsOf survives
// the making of other records.
std::map<tag_t, PartFacts>& Facts() {
  static std::map<tag_t, PartFacts> facts;
  return facts;
}

// Close callback, registered by FactsOf. Erasing a tag without a record does nothing, so it may
// run for any part and more than once.
void ForgetClosingPart(tag_t part) { Facts().erase(part); }

PartFacts* FactsOf(tag_t part, bool make) {
  auto it = Facts().find(part);
  // A record whose tag is no longer a part is stale; it goes first, so that old overrides are not
  // returned for it.
  if (it != Facts().end() && !PART_is_part(part)) {
    Facts().erase(it);
    it = Facts().end();
  }
  if (it != Facts().end()) return &it->second;
  if (!make || !PART_is_part(part)) return nullptr;
  // Registered before the record exists, so that closing the part can remove it.
  PART_register_close_fn(ForgetClosingPart);
  return &Facts()[part];
}

// The name a part's description goes by: its file, or its name while it has none.
const char* DescriptionKey(tag_t part) {
  const char* file = PART_ask_filename_of_part(part);
  return file != nullptr && *file != '\0' ? file : PART_ask_name(part);
}

}  // namespace

// Copies the entries of all arrangements into one list, in order and with duplicates kept. An
// entry counts when the kJtOverride bit is set, whatever other flags it has.
Kora::DataManagement::JtOverrideInfo Kora::Assy::StructureDescription::Part::GetJtOverridesFromArrangementInfo() const {
  using Info = Kora::DataManagement::Model::Load::IArrangementInformation;
  Kora::DataManagement::JtOverrideInfo out;
  for (const auto& arrangement : arrangements_) {
    for (const Info::AbsOccData& data : arrangement->GetAbsOccData()) {
      for (const auto& entry : data.overrides) {
        if ((entry.flags & Info::kJtOverride) != 0) out.push_back(entry);
      }
    }
  }
  return out;
}

// Only looks up: a part not yet described by ASSY_describe_part_for_minimal_load is not described
// here.
Kora::Assy::StructureDescription::Part* PART_ask_structure_part(tag_t part) {
  return PART_is_part(part) ? Kora::Assy::StructureDescription::FindPart(DescriptionKey(part)) : nullptr;
}

Kora::Assy::StructureDescription::Part* ASSY_describe_part_for_minimal_load(tag_t part) {
  if (!PART_is_part(part)) return nullptr;
  Kora::Assy::StructureDescription::Part* description = Kora::Assy::StructureDescription::DescribePart(DescriptionKey(part));
  if (description == nullptr) return nullptr;
  description->SetPartPart(part);
  std::vector<Kora::DataManagement::ArrangementInformationPtr> arrangements;
  // With arrangements on load turned off the list stays empty, and is still set below in place of
  // what the description had.
  if (QKMGR_do_assembly_arrangements_on_load()) {
    auto object = Kora::DataManagement::Services::ServiceFactory::GetBasicPartService()
                      ->GetPartIdentifier(Kora::UString(PART_ask_filename_of_part(part)))
                      .GetPartObject();
    if (object != nullptr) {
      std::unordered_map<std::shared_ptr<Kora::DataManagement::IPlmObject>,
                         std::vector<Kora::DataManagement::ArrangementInformationPtr>>
          answer;
      Kora::DataManagement::OperationError error;
      Kora::DataManagement::Services::GetStructureProviderService()->GetArrangementInformation({object}, answer, error);
      // The index operator adds an empty list when the service gave no answer for the object.
      arrangements = answer[object];
    }
  }
  description->SetArrangementInfo(std::move(arrangements));
  return description;
}

// Never makes a record. The reference is either to the shared empty list or into the part's
// record, which ends at close or reset.
const Kora::DataManagement::JtOverrideInfo& PART_ask_jt_override_info(tag_t part) {
  static const Kora::DataManagement::JtOverrideInfo none;
  PartFacts* facts = FactsOf(part, false);
  return facts != nullptr ? facts->overrides : none;
}

// Replaces the whole list; for a tag that is no part the information is dropped silently.
void PART_set_jt_override_info(tag_t part, Kora::DataManagement::JtOverrideInfo info) {
  if (PartFacts* facts = FactsOf(part, true)) facts->overrides = std::move(info);
}

void ASSY__reset_structure_descriptions() {
  Facts().clear();
  Kora::Assy::StructureDescription::ForgetDescriptions();
}

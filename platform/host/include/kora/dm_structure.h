// The product structure data management keeps beside the loaded parts, as multi-CAD loads ask it:
// the overrides of components seen from a higher assembly (a separate file whose bodies stand for
// the component's in that context), the structure synchroniser that answers them in terms of the
// loaded instances, part identifiers, the arrangement information of assemblies, and the download
// of files by ticket.
//
// The stand-in's data management is filled by its DM_STRUCTURE_* calls. Its components are named by
// the component handles that the host's instances carry (OCC_set_pdi_comp_handle); its parts are the
// objects of DM_SERVICES_add_object whose first identifier is the part's file name (second empty).
#pragma once

#include <kora/dm_operation_error.h>
#include <kora/dm_services.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Kora::DataManagement {

namespace Model::Load {
// Arrangement information of an assembly in data management: per absolute occurrence of the
// arrangement, the overrides data management keeps for it.
class IArrangementInformation {
 public:
  // One override of an absolute occurrence: the names of the occurrences from the overridden one
  // up to just below the assembly (deepest first), its kind flags, and the ticket of its file.
  struct ArrangementAbsOccDataOverride {
    std::vector<UString> names;
    uint8_t flags = 0;
    UString ticket;
  };
  static constexpr uint8_t kJtOverride = 0x08;
  struct AbsOccData {
    std::vector<ArrangementAbsOccDataOverride> overrides;
  };
  virtual ~IArrangementInformation() = default;
  virtual const UString& GetName() const = 0;
  virtual std::vector<AbsOccData> GetAbsOccData() const = 0;
};
}  // namespace Model::Load

using ArrangementInformationPtr = std::shared_ptr<Model::Load::IArrangementInformation>;
using JtOverrideInfo = std::vector<Model::Load::IArrangementInformation::ArrangementAbsOccDataOverride>;

namespace Services {

class IStructureProviderService {
 public:
  virtual ~IStructureProviderService() = default;
  // The arrangement information of each part object data management has arrangements of.
  virtual void GetArrangementInformation(
      const std::unordered_set<std::shared_ptr<IPlmObject>>& parts,
      std::unordered_map<std::shared_ptr<IPlmObject>, std::vector<ArrangementInformationPtr>>& answer,
      OperationError& error) = 0;
};

// The services of the multi-CAD structure (always there, as the integration is).
IStructureProviderService* GetStructureProviderService();

}  // namespace Services
}  // namespace Kora::DataManagement

namespace Kora::Part {

// An element of an override's occurrence path: what it stands for is data management's.
class IPathElement {
 public:
  virtual ~IPathElement() = default;
};
using PathElementPtr = std::shared_ptr<IPathElement>;

// One override data management knows.
class IOverrideEntry {
 public:
  virtual ~IOverrideEntry() = default;
  // The occurrence path, context end first, down to the overridden component.
  virtual std::vector<PathElementPtr> GetOccurrencePath() const = 0;
  // The element the override's context part lies below (empty: the context is the part the first
  // element lies in).
  virtual PathElementPtr GetAnchorElement() const = 0;
  // The element that groups the overrides of one component (the overridden component's).
  virtual PathElementPtr GetKeyElement() const = 0;
  // The download ticket of the override file.
  virtual UString GetOverrideFileTicket() const = 0;
  // The handle text of an element of an answer to a path query: the tag handle the query gave with
  // the element's component handle ("" for another element).
  virtual std::string GetHandleOfElement(const PathElementPtr& element) const = 0;
};
using OverrideEntryPtr = std::shared_ptr<IOverrideEntry>;
using OverrideEntrySet = std::unordered_set<OverrideEntryPtr>;
// Answers of override queries: keys are data management's own.
using OverrideQueryAnswer = std::unordered_map<std::string, OverrideEntrySet>;

// An instance path described by handles: per instance (top first) its tag handle and its component
// handle.
using HandlePair = std::shared_ptr<std::pair<std::string, std::string>>;
using HandlePairPath = std::vector<HandlePair>;
using HandlePairPathPtr = std::shared_ptr<HandlePairPath>;
using HandlePairPathSet = std::unordered_set<HandlePairPathPtr>;
using PathQuery =
    std::unordered_map<DataManagement::PartIdentifier, HandlePairPathSet, DataManagement::PartIdentifierHasher>;

class IStructureSynchronizer {
 public:
  virtual ~IStructureSynchronizer() = default;
  // Every override data management knows.
  virtual void QueryOverrides(OverrideQueryAnswer& answer) = 0;
  // The loaded instance an element stands for (NULL_TAG when none is loaded).
  virtual tag_t ResolvePathElement(const PathElementPtr& element) = 0;
  // The overrides whose occurrence paths are among the paths asked, for each context part asked.
  virtual void QueryOverridesOfPaths(const PathQuery& query, OverrideQueryAnswer& answer) = 0;
};

}  // namespace Kora::Part

// ---- The stand-in's data management -------------------------------------------------------------
// An override: the component handles of its occurrence path from the context down (context end
// first), the index in it of the anchor element (-1: none) and the ticket of its file.
void DM_STRUCTURE_add_override(const std::vector<std::string>& component_handles, int anchor, const char* ticket);
// The file a ticket downloads.
void DM_STRUCTURE_add_ticket_file(const char* ticket, const std::string& bytes);
// An arrangement of the part object of the file name (made when data management holds none), with
// one absolute occurrence per override given.
void DM_STRUCTURE_add_arrangement(
    const char* part_file, const char* arrangement,
    const std::vector<Kora::DataManagement::Model::Load::IArrangementInformation::ArrangementAbsOccDataOverride>&
        overrides);
// How many times the structure provider service was asked (tests).
int DM_STRUCTURE_ask_arrangement_requests();
// The synchroniser of the stand-in's structure.
std::shared_ptr<Kora::Part::IStructureSynchronizer> DM_STRUCTURE_create_synchronizer();
// The directory downloads go to (default: the system's temporary directory).
void DM_STRUCTURE_set_download_directory(const char* directory);
// Forgets overrides, tickets and arrangements, and switches arrangements on load off.
void DM_STRUCTURE_reset();

// Downloads the files of the tickets: files[i] is the local path of ticket i's file, a new SM text,
// or null when the ticket names no file; a ticket downloaded before answers the same local copy while
// it is there. Answers 0, or 1 when a ticket gave nothing.
int QKMGR_download_files_from_tickets(int count, const char* const* tickets, char** files);
// Whether the integration reads assemblies' arrangements as it loads them (off at start).
bool QKMGR_do_assembly_arrangements_on_load();
void QKMGR_set_assembly_arrangements_on_load(bool on);

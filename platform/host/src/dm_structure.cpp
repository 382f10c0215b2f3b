// The stand-in's multi-CAD structure of data management: overrides of components, the structure
// synchroniser over them, part identifiers, arrangement information and downloads by ticket.
#include <kora/dm_structure.h>
#include <kora/occ_instances.h>
#include <kora/sm.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using Kora::UString;
using Kora::DataManagement::ArrangementInformationPtr;
using Kora::DataManagement::IPlmObject;
using Kora::DataManagement::Model::Load::IArrangementInformation;

// The anchor is an index into the handles, and -1 means none. With handles A, B, C and anchor 0,
// the anchor is A and the elements below it are B and C.
struct StoredOverride {
  std::vector<std::string> handles;  // context end first
  int anchor = -1;
  std::string ticket;
};

class Arrangement : public IArrangementInformation {
 public:
  Arrangement(UString name, std::vector<AbsOccData> data) : name_(std::move(name)), data_(std::move(data)) {}
  const UString& GetName() const override { return name_; }
  std::vector<AbsOccData> GetAbsOccData() const override { return data_; }

 private:
  UString name_;
  std::vector<AbsOccData> data_;
};

// Filled by the DM_STRUCTURE functions and read by the synchroniser, the provider service and the
// ticket download. Arrangements are keyed by object pointer, so a lookup needs the very object
// they were added under, not one with equal identifiers.
struct State {
  std::vector<StoredOverride> overrides;
  std::map<std::string, std::string> tickets;
  std::map<std::string, std::string> downloaded;  // ticket -> the local copy
  std::map<std::shared_ptr<IPlmObject>, std::vector<ArrangementInformationPtr>> arrangements;
  std::string download_directory;
  int downloads = 0;
  int arrangement_requests = 0;
  bool arrangements_on_load = false;
};

State& S() {
  static State state;
  return state;
}

// An element names a component by its handle; in answers to path queries it also carries the tag
// handle the query gave for it.
class Element : public Kora::Part::IPathElement {
 public:
  Element(std::string component, std::string tag) : component_(std::move(component)), tag_(std::move(tag)) {}
  const std::string& Component() const { return component_; }
  const std::string& Tag() const { return tag_; }

 private:
  std::string component_, tag_;
};

// A copy of one override taken when the query ran; later changes to the stored overrides do not
// reach it. The key element is the last of the path, the overridden component itself, or null for
// an empty path.
class Entry : public Kora::Part::IOverrideEntry {
 public:
  Entry(std::vector<Kora::Part::PathElementPtr> path, Kora::Part::PathElementPtr anchor, std::string ticket)
      : path_(std::move(path)), anchor_(std::move(anchor)), ticket_(std::move(ticket)) {}
  std::vector<Kora::Part::PathElementPtr> GetOccurrencePath() const override { return path_; }
  Kora::Part::PathElementPtr GetAnchorElement() const override { return anchor_; }
  Kora::Part::PathElementPtr GetKeyElement() const override { return path_.empty() ? nullptr : path_.back(); }
  UString GetOverrideFileTicket() const override { return UString(ticket_); }
  // Gives the tag handle, not the component handle. It is empty for entries from QueryOverrides,
  // whose elements carry no tag, and for elements of another class.
  std::string GetHandleOfElement(const Kora::Part::PathElementPtr& element) const override {
    auto* e = dynamic_cast<const Element*>(element.get());
    return e != nullptr ? e->Tag() : std::string();
  }

 private:
  std::vector<Kora::Part::PathElementPtr> path_;
  Kora::Part::PathElementPtr anchor_;
  std::string ticket_;
};

class Synchronizer : public Kora::Part::IStructureSynchronizer {
 public:
  // Files each override under its last component handle, so overrides of the same component
  // through different paths share one set. Entries are added to what the answer already holds.
  void QueryOverrides(Kora::Part::OverrideQueryAnswer& answer) override {
    for (const StoredOverride& o : S().overrides) {
      std::vector<Kora::Part::PathElementPtr> path;
      for (const std::string& handle : o.handles) path.push_back(std::make_shared<Element>(handle, std::string()));
      // An anchor outside the path becomes a null element. It has to be picked before the path is
      // moved into the entry below.
      Kora::Part::PathElementPtr anchor = o.anchor >= 0 && o.anchor < static_cast<int>(path.size()) ? path[o.anchor]
                                                                                                    : nullptr;
      // An override without handles is filed under the empty string, since there is no last handle
      // to take.
      answer[o.handles.empty() ? std::string() : o.handles.back()].insert(
          std::make_shared<Entry>(std::move(path), std::move(anchor), o.ticket));
    }
  }

  // Only the component handle decides the instance; the tag an element carries is ignored. An
  // element of another class gives NULL_TAG.
  tag_t ResolvePathElement(const Kora::Part::PathElementPtr& element) override {
    auto* e = dynamic_cast<const Element*>(element.get());
    return e != nullptr ? OCC_ask_instance_of_pdi_comp_handle(e->Component().c_str()) : NULL_TAG;
  }

  // An override answers a path whose component handles are those of its elements below its anchor.
  void QueryOverridesOfPaths(const Kora::Part::PathQuery& query, Kora::Part::OverrideQueryAnswer& answer) override {
    for (const auto& [identifier, paths] : query) {
      for (const Kora::Part::HandlePairPathPtr& path : paths) {
        if (path == nullptr) continue;
        for (const StoredOverride& o : S().overrides) {
          // The index of the first handle below the anchor. With no anchor it is 0 and the whole
          // list is compared; with A, B, C and anchor 0 it is 1, so the path must be B, C.
          const size_t first = static_cast<size_t>(o.anchor + 1);
          // The size is tested before the subtraction because both are unsigned, and a smaller
          // size would wrap round to a huge number. Only paths of exactly the remaining length can
          // match.
          if (o.handles.size() < first || o.handles.size() - first != path->size()) continue;
          bool same = true;
          // The second of a pair is the component handle that is compared; the first is the tag
          // handle that the answer gives back.
          for (size_t i = 0; same && i < path->size(); ++i) same = (*path)[i]->second == o.handles[first + i];
          if (!same) continue;
          std::vector<Kora::Part::PathElementPtr> elements;
          for (const Kora::Part::HandlePair& pair : *path) {
            // The elements keep the order of the query's path, so the key element of the entry is
            // the path's last component.
            elements.push_back(std::make_shared<Element>(pair->second, pair->first));
          }
          // The key joins file name and last handle: "p.prt" and C give "p.prt|C". This keeps
          // equal handles from different files apart. The anchor is null because the path begins
          // below it.
          answer[identifier.FileName().utf8_str() + std::string("|") + o.handles.back()].insert(
              std::make_shared<Entry>(std::move(elements), nullptr, o.ticket));
        }
      }
    }
  }
};

class StructureProviderService : public Kora::DataManagement::Services::IStructureProviderService {
 public:
  void GetArrangementInformation(
      const std::unordered_set<std::shared_ptr<IPlmObject>>& parts,
      std::unordered_map<std::shared_ptr<IPlmObject>, std::vector<ArrangementInformationPtr>>& answer,
      Kora::DataManagement::OperationError& error) override {
    // Counts calls, not parts: one request for ten parts adds 1.
    ++S().arrangement_requests;
    error.messages.clear();
    for (const auto& part : parts) {
      auto it = S().arrangements.find(part);
      // Parts without arrangements get no entry rather than an empty list. What the answer held
      // for other parts before the call stays there.
      if (it != S().arrangements.end()) answer[part] = it->second;
    }
  }
};

}  // namespace

Kora::DataManagement::Services::IStructureProviderService*
Kora::DataManagement::Services::GetStructureProviderService() {
  static StructureProviderService service;
  return &service;
}

void DM_STRUCTURE_add_override(const std::vector<std::string>& component_handles, int anchor, const char* ticket) {
  S().overrides.push_back({component_handles, anchor, ticket != nullptr ? ticket : ""});
}

void DM_STRUCTURE_add_ticket_file(const char* ticket, const std::string& bytes) {
  if (ticket != nullptr) S().tickets[ticket] = bytes;
}

void DM_STRUCTURE_add_arrangement(const char* part_file, const char* arrangement,
                                  const std::vector<IArrangementInformation::ArrangementAbsOccDataOverride>& overrides) {
  std::vector<IArrangementInformation::AbsOccData> data;
  // Each override becomes a data item of its own, so two overrides give two items with one
  // override each.
  for (const auto& o : overrides) data.push_back({{o}});
  // The object is the one with the file name and an empty second identifier, created if needed.
  // Calling DM_SERVICES_reset afterwards makes a new pointer for the same identifiers, which no
  // longer finds these arrangements.
  S().arrangements[DM_SERVICES_add_object(part_file, "")].push_back(
      std::make_shared<Arrangement>(UString(arrangement), std::move(data)));
}

int DM_STRUCTURE_ask_arrangement_requests() { return S().arrangement_requests; }

// The synchroniser holds no data of its own, so each one sees overrides added or reset after it
// was created.
std::shared_ptr<Kora::Part::IStructureSynchronizer> DM_STRUCTURE_create_synchronizer() {
  return std::make_shared<Synchronizer>();
}

void DM_STRUCTURE_set_download_directory(const char* directory) {
  S().download_directory = directory != nullptr ? directory : "";
}

// Restarts the numbering of downloads too, so the next file is dm_ticket_1.jt again. Files already
// written stay on disk.
void DM_STRUCTURE_reset() { S() = {}; }

// Returns 0 if each ticket gave a file and 1 if at least one failed. A failure does not stop the
// loop: its place in the array is null and the rest are still fetched. The array needs room for
// count entries.
int QKMGR_download_files_from_tickets(int count, const char* const* tickets, char** files) {
  int status = 0;
  for (int i = 0; i < count; ++i) {
    files[i] = nullptr;
    // A null ticket takes the same way as an unknown one, and no string is built from the null
    // pointer.
    auto it = tickets[i] != nullptr ? S().tickets.find(tickets[i]) : S().tickets.end();
    if (it == S().tickets.end()) {
      status = 1;
      continue;
    }
    std::error_code error;
    // A ticket downloaded before answers its local copy while that is there, as a file cache does.
    auto copy = S().downloaded.find(it->first);
    // A copy deleted since then, or one whose check fails, is written again under a new number.
    if (copy != S().downloaded.end() && std::filesystem::exists(copy->second, error)) {
      files[i] = SM_string_copy(copy->second.c_str());
      continue;
    }
    const std::filesystem::path directory = S().download_directory.empty()
                                                ? std::filesystem::temp_directory_path(error)
                                                : std::filesystem::path(S().download_directory);
    // Files are named by the download, never by the ticket, which is data management's text.
    const std::filesystem::path file = directory / ("dm_ticket_" + std::to_string(++S().downloads) + ".jt");
    std::ofstream out(file, std::ios::binary);
    out << it->second;
    if (!out) {
      status = 1;
      continue;
    }
    // Recorded only once the stream reports no error, so a ticket whose write failed is tried anew
    // by the next call instead of answering a broken copy.
    S().downloaded[it->first] = file.string();
    files[i] = SM_string_copy(file.string().c_str());
  }
  return status;
}

bool QKMGR_do_assembly_arrangements_on_load() { return S().arrangements_on_load; }
void QKMGR_set_assembly_arrangements_on_load(bool on) { S().arrangements_on_load = on; }

// The import object of one JT-derived part for one call: what is read, the import transaction
// with its undo marks, the read pass through the JT reader module, and what is recorded after it.
#pragma once

#include <jt2qv.h>
#include <kora/om.h>
#include <kora/qf_load_status.h>
#include <kora/tag.h>

#include <string>
#include <vector>

struct PART_jt_update_request_s;

namespace Kora::Lcxml {
class Object;
}
namespace Kora::Part {
class IForeignInformation;
}

namespace Kora::Part::ForeignJt {

// What a reference set asks of a JT-derived part.
enum RefsetKind : int { RefsetEntirePart = 1, RefsetModel = 2, RefsetEmpty = 3, RefsetJt = 4 };

// The kind of a reference set (1 for none), and the kind of the host's default reference set.
RefsetKind AskRefsetKind(tag_t ref_set);
RefsetKind AskDefaultRefsetKind();

class Importer {
 public:
  explicit Importer(tag_t part, const std::string& jt_file = std::string(),
                    IForeignInformation* foreign_information = nullptr);
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;
  virtual ~Importer();

  int ImportAll();
  int ImportPmi();
  int ImportWireframe();
  int ImportForReferenceSet(tag_t ref_set);
  int LoadReferenceSetData(tag_t ref_set, bool component_load);
  int ImportReferenceSetContents(bool component_load);
  int ImportWithUndo();
  int Import(OM::Set* objects);
  void SelectOptions(RefsetKind kind, bool component_load);
  void RecordImportedState(bool file_without_brep);
  bool EnsureJtFilespec();
  bool HasDataToImport() const;
  void AddToLoadStatus(int code, bool fatal);
  // Updates the part in place from its JT file (the request may be null); false when it did not run.
  bool UpdateFromJtFile(PART_jt_update_request_s* request);
  bool IsJtFileModified();

  bool IsFileRead() const;
  bool IsPreciseImported() const;
  bool AreFacetsImported() const;
  bool IsNonPmiWireframeImported() const;
  bool IsPmiImported() const;
  bool IsWireframeImported() const;

  // The read pass.
  int ImportThroughPartition();
  int ReadJtFile(OM::Set* objects);
  int ImportContents(OM::Set* created, bool* body_check, bool* invalid_bodies, bool* brep_in_file, bool* no_units);
  void OpenPartition();
  void ClosePartition();
  // Deletes the facet bodies the partition import made for a read of the facets to replace.
  void DropPartitionFacets();
  // The reader options this importer asks of the JT reader module.
  JT2QV_import_options BuildReaderOptions() const;

  tag_t m_partTag = NULL_TAG;
  std::string m_jtFilespec;
  QF_PART_load_status_s* m_loadStatus = nullptr;
  QF_PART_load_status_s m_ownLoadStatus;
  bool m_transientMod = false;
  Jt2qv::Importer* m_jt2qvImporter = nullptr;
  bool m_lightweight = true;
  tag_t m_refsetTag = NULL_TAG;
  int m_modelLayer = 0;
  bool m_readFile = false;
  bool m_readBrep = false;
  bool m_readFacets = false;
  bool m_precisePresent = false;
  bool m_redraw = false;
  bool m_updateAfterImport = true;
  bool m_jtInterop = false;
  unsigned m_units = 0;
  unsigned m_pmiTag = 0;
  bool m_initOption = false;
  bool m_topLevelOnly = true;
  bool m_pmi = false;
  bool m_wireframe = false;
  bool m_nonPmiWireframe = false;
  bool m_recordDetails = true;
  unsigned m_jtPartition = 0;
  std::vector<tag_t> m_partitionFacets;
  bool m_interopFeatures = false;
  bool m_standardImport = true;
  bool m_setForeignFilename = true;
  IForeignInformation* m_foreignInformation = nullptr;
  // Where the read's reports to the user go; null: the listing window.
  QF_PART_load_status_s* m_messages = nullptr;
  // The LCXML element of the part's view in a structure load: its material is the default one.
  const Lcxml::Object* m_lcxmlRepresentation = nullptr;
};

// Sets a visible undo mark of the name; a mark that cannot be set is a severe internal error.
int SetImportMark(const char* name);

// Appends the entries of one load status to another (null: nothing).
void MergeLoadStatus(const QF_PART_load_status_s& from, QF_PART_load_status_s* into);

// The name the load status gives the part of a JT file: its part file name (the file itself when
// the host maps it to none).
std::string LoadStatusNameOfJtFile(const std::string& jt_file);
// Adds the code to the status for the part of the JT file: as an error when the status has
// failed already, else as a warning. Nothing without a status.
void ReportToLoadStatus(const std::string& jt_file, int code, QF_PART_load_status_s* status);

// Raises the host's open-foreign notification for JT data imported into the part.
void NotifyOpenForeign(tag_t part);

// Whether smart lightweight data count in a partial load (a production toggle).
bool SmartLightweightInPartialLoad();
// A read takes the part's JT data in full: a part found still counting as partially loaded by
// standing on its JT file is reported (an assertion) and no longer counts so.
void EndPretendPartialLoad(tag_t part);

}  // namespace Kora::Part::ForeignJt

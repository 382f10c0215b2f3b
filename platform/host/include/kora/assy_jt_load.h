// How the assembly library loads JT parts: the session's minimal-load option for JT files, the
// structure description of a minimal load (the part files it names, their boxes and the parts
// loaded for them), the load-JT operations that answer from it, the options a minimal load
// consults, and the include-JT-imported-state flag of parts whose JT data a load pretends to hold.
#pragma once

#include <kora/assy_structure_description.h>
#include <kora/tag.h>

#include <string>

// Whether the host loads the JT file minimally: the session option is on and the name is of a JT
// file (off at start).
bool ASSY_should_load_jt_minimally_(const char* file);
void ASSY_set_load_jt_minimally(bool on);
// Whether a minimal load reads the geometry of the top-level JT part at once (off at start).
bool ASSY_should_load_top_level_jt_geometry_during_minimal_load();
void ASSY_set_load_top_level_jt_geometry_during_minimal_load(bool on);
// Whether loads show the geometry they read (on at start).
bool ASSY_ask_visualize_geometry_option();
void ASSY_set_visualize_geometry_option(bool on);

namespace Kora::Assy {
// The visualize-geometry option set for the scope and put back at its end.
class ScopedVisualizeGeometryOption {
 public:
  explicit ScopedVisualizeGeometryOption(bool on);
  ~ScopedVisualizeGeometryOption();
  ScopedVisualizeGeometryOption(const ScopedVisualizeGeometryOption&) = delete;
  ScopedVisualizeGeometryOption& operator=(const ScopedVisualizeGeometryOption&) = delete;

 private:
  bool previous_;
};
}  // namespace Kora::Assy

namespace Kora::Assy::StructureDescription {

// The description of the part file (a part file name, compared as written), made when the
// assembly's minimal load names it; null when no minimal load names the file.
Part* DescribePart(const char* part_file);
Part* FindPart(const char* part_file);
// Forgets every description (tests).
void ForgetDescriptions();

namespace Utils {
// Registers, once, the listener of part-context events of minimal JT loads: a minimally loaded
// part made the work part has its load raised from minimal to partial.
void RegisterLoadJTMinimallyPartContextEventListener();
bool IsLoadJTMinimallyPartContextEventListenerRegistered();
}  // namespace Utils

}  // namespace Kora::Assy::StructureDescription

namespace Kora::Part {

// What the assembly library tells JT loads of minimal loads.
class LoadJtOperations {
 public:
  // Whether a minimal load names the part file and its part is still loaded minimally (a file
  // no minimal load names is monolithic: it holds its assembly whole).
  bool IsPartFileLoadedMinimally(const char* part_file) const;
  // The part was loaded for the JT file: it is the part of the file's description.
  void NoteJtPartLoaded(tag_t part, const char* jt_file) const;
};
const LoadJtOperations& GetLoadJtOperations();

// Raises the load of a minimally loaded part to partial; nothing for any other part.
void JtOrNoDatasetElevateLoadStateFromMinimalToPartial(tag_t part);

}  // namespace Kora::Part

// The part's include-JT-imported-state flag (a session fact, never filed; a dead part's goes).
bool PART_include_jt_imported_state(tag_t part);
void PART_set_include_jt_imported_state(tag_t part);
void PART_clear_include_jt_imported_state(tag_t part);
// Whether an update of a JT part from its file reads the PMI of the top-level part too (off at
// start).
bool ASSY_should_load_top_level_jt_pmi_during_update_part();
void ASSY_set_load_top_level_jt_pmi_during_update_part(bool on);
// The JT load operations' top-level test: a loaded part made from a foreign file that no loaded
// part holds as a component's child (the root of what was opened).
bool ASSY_is_top_level_jt_part(tag_t part);
// Forgets the options, the descriptions and every flag, as at process start (tests).
void ASSY__reset_jt_load_state();

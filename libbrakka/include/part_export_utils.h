// Export of selected objects into a new part: to a part file, to the clipboard as part data, or
// only into the session (Kora::Part::ExportUtils, with the transfer rule of a selection); the
// receiving side of clipboard part data (Kora::Part::ClipboardUtils); and the test of the import
// commands whether a body was made by the "DART" knowledge application (Kora::Part::ImportUtils).
#pragma once

#include <brakka_export.h>
#include <kora/mtx4.h>
#include <kora/om.h>
#include <kora/tag.h>
#include <kora/xfer_map.h>

#include <cstddef>

// The host's codes of the export commands.
constexpr int EXPORT_PART_ERR_NO_OBJECTS = 674335;       // nothing to export, or no part to take units from
constexpr int EXPORT_PART_ERR_CREATE_PART = 674336;      // the target part could not be created
constexpr int EXPORT_PART_ERR_PREPARE_REFUSED = 674337;  // the transfer preparation was refused
constexpr int EXPORT_PART_ERR_ONLY_DEPENDENTS = 674338;  // the selection brings as many dependents as it holds
constexpr int EXPORT_PART_ERR_PREPARE_FAILED = 674339;   // the transfer could not be prepared
constexpr int EXPORT_PART_ERR_CLIPBOARD_SAVE = 674340;   // the part for the clipboard could not be saved
constexpr int EXPORT_PART_NAMING_CANCELLED = 641138;     // the naming dialog of data management was cancelled
constexpr int CLIPBOARD_ERR_TEMP_FILE = 640059;          // clipboard data could not be written to a file

// Transfer rules of a selection (ExportAskXferRule); 1 asks for the rule to be computed.
enum EXPORT_xfer_rule_t : int {
  EXPORT_XFER_RULE_ASK = 1,
  EXPORT_XFER_RULE_UNSUPPORTED = 2,      // an unsupported object, or no curves, points or sketches
  EXPORT_XFER_RULE_PLANAR = 3,           // curves and points in one plane
  EXPORT_XFER_RULE_NON_PLANAR = 4,       // curves and points not in one plane
  EXPORT_XFER_RULE_PLANAR_SKETCHES = 5,  // planar curves and points with every sketch in their plane
  EXPORT_XFER_RULE_MIXED = 6,            // curves or points with sketches not all in one plane
  EXPORT_XFER_RULE_SKETCHES = 7,         // one sketch, or sketches all in one plane
  EXPORT_XFER_RULE_SKETCHES_3D = 8       // sketches not all in one plane
};

// Clipboard data types of exported part data.
inline constexpr const char* EXPORT_CLIPBOARD_SKETCH_2D = "QV_PartFileSketch2D";
inline constexpr const char* EXPORT_CLIPBOARD_SKETCH_3D = "QV_PartFileSketch3D";
inline constexpr const char* EXPORT_CLIPBOARD_PART_2D = "Pelorin_PartFile2D";
inline constexpr const char* EXPORT_CLIPBOARD_PART_3D = "Pelorin_PartFile3D";
inline constexpr const char* EXPORT_CLIPBOARD_FREEFORM = "QV_Morphwell";
inline constexpr const char* EXPORT_CLIPBOARD_SKETCHER_CURVES = "QV_Sketcher_Curves";

namespace Kora::Part {

class BRAKKA_EXPORT ExportUtils {
 public:
  using ErrorCallback = XFER_error_cb_t;

  static void CreateXferMap(OM::Set* objects, PART_transfer_operation_t operation, XFER_data_map_s** map,
                            OM::Set* dependents, int* rule, int* status);
  static bool ExportCompleteXferData(OM::Set* objects, ErrorCallback error_cb, XFER_parametrics_mode_e parametrics,
                                     XFER_exp_mode_e expressions, bool* prepare_needed, bool* prepare_refused,
                                     OM::Set* dependents, unsigned flags, bool prepare_again,
                                     XFER_part_to_tag_map_map* part_tags, PART_transfer_operation_t operation,
                                     int* rule, OM::Set* displayable, XFER_data_map_s** map, int* status);
  static bool ExportCompleteXferData(OM::Set* objects, ErrorCallback error_cb, XFER_parametrics_mode_e parametrics,
                                     XFER_exp_mode_e expressions, bool* prepare_needed, bool* prepare_refused,
                                     OM::Set* dependents, unsigned flags, bool prepare_again,
                                     XFER_part_to_tag_map_map* part_tags, PART_transfer_operation_t operation,
                                     int* rule, OM::Set* displayable, XFER_data_map_s** map, int* status,
                                     OM_xfer_application_data_s* app_data);
  static bool ExportCheckXferData(bool prepare_needed, bool prepare_again, OM::Set* set, XFER_data_map_s** map);
  static void CleanUpDataMap(XFER_data_map_s** map);
  static void ExportToFile(const char* file_name, bool move, bool to_clipboard, bool save, int count,
                           unsigned int* objects, int rule, Math::Point3* origin, XFER_data_map_s** map,
                           unsigned int* target_part, int* status);
  static int ExportSaveAndUnloadPart(unsigned int* part, bool for_clipboard);
  static void ExportMergeSketchAndTolData(XFER_data_map_s* map, unsigned int new_part);
  static int ExportAskXferRule(OM::Set* objects);
  // Writes the objects to a new temporary part file and puts its name into the buffer of
  // `buffer_size` bytes. 0, or the code of the failure (no temporary name, a name longer than the
  // buffer, the export's own code); the buffer is written only with a whole name.
  static int CreateTempPartFromEntities(unsigned int* objects, int count, char* name_buffer, size_t buffer_size);
};

class BRAKKA_EXPORT ClipboardUtils {
 public:
  static char* GetPartName(const char* data_type, unsigned int* part);
  static char* GetSketchTags(const char* data_type, unsigned int* part, int* count, unsigned int** sketches);
  static void ImportSketch(const char* data_type, double* matrix, double* translation);
};

class BRAKKA_EXPORT ImportUtils {
 public:
  static bool CheckForDart(unsigned int tag);
};

}  // namespace Kora::Part

// The import-body feature taking a kernel body: the move into the work part and the host body
// the feature then holds.
#include <kora/change_part.h>
#include <kora/error.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/import_body.h>
#include <kora/occ_solids.h>
#include <kora/om.h>

// Hands a kernel body to an import-body feature: change_part moves it into the work part, the host
// body is then looked up by its kernel tag, and that tag is stored on the feature. A null feature,
// one of another kind or one owned by another part returns false with nothing moved, while later
// failures go through ERROR_raise.
bool IMPORT_body_process_import_body(tag_t work_part, Kora::FEATURE_RECORD* feature, const char* file_name,
                                     const char* /*local_name*/, int kernel_body) {
  if (feature == nullptr) return false;
  const tag_t frec = feature->askTag();
  if (!IMPORT_body_is_import_body_frec(frec) || OM_ask_owning_part(feature) != work_part) return false;
  // Tested ahead of the move, while the kernel body is still where it was.
  if (!FREC_ask_bodies(frec).empty()) {
    ERROR_raise(__FILE__, __LINE__, IMPORT_BODY_ERR_HOLDS_BODY, "The import body feature %u holds a body of %s already",
                frec, IMPORT_body_ask_file_name(frec));
  }
  if (const int code = change_part(kernel_body, work_part); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "The body of %s cannot be moved into its part (%d)",
                file_name != nullptr ? file_name : "", code);
  }
  const tag_t body = OCC_solid_occ_of_ptag_no_checking(kernel_body, NULL_TAG);
  if (body == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, CHANGE_PART_ERR_CREATE_FAILED, "No host body was made of kernel body %d",
                kernel_body);
  }
  IMPORT_body_set_body(frec, body);
  return true;
}

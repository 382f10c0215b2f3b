// Host services of interoperation requests made into files: bookmark files written for the viewer,
// the JT files copied beside them, and the temporary folder a socket request's files lie in.
#pragma once

#include <kora/interop_host.h>

#include <cstdint>
#include <memory>
#include <string>

// Whether bookmark files are LCXML documents (the LCXML interop switch of the bookmark module).
bool BKMPLM_detect_lcxml();
// The LCXML bookmark document of the root part, as a stream or a file carries it.
std::string BKMPLM_bookmark_document(tag_t root, const BKM_save_options_s* options);
// The LCXML bookmark of the root part written into the file; 0 or CFI_ERR_IO.
int BKMPLM_output_bookmark_to_file(tag_t root, const BKM_save_options_s* options, const char* file);

namespace Kora {
struct XMLP_outputFactory {
  // An XML output that writes the file anew on its first write; null for a null or empty name.
  static std::unique_ptr<INTEROP_xmlp_output> CFI(const char* file);
};
}  // namespace Kora

// Copies the file over the destination: 0, -1 when the source does not exist, another negative
// status when the copy fails.
int INTEROP_copy_file(const char* source, const char* destination);
// Records the folder under the registry key for the port (value name the folder, value the port),
// so that the application a request goes to, and a later tidy, find the folder it uses.
void INTEROP_use_tmp_dir(const char* folder, const char* registry_key, uint16_t port);

// Opening a bookmark file: the part its component names becomes the displayed part (with
// `displayed_part_option` 1). The bookmark comes back with its document and part (freed with
// BKMPLM_free_bookmark); a file that cannot be read, or whose part is not loaded, fails the load
// status with its name and answers null.
struct PART_load_status_s;
struct BKM_open_action_s {
  int action = 0;
  int mode = 0;
};
struct BKM_bookmark_s {
  std::string document;
  tag_t part = NULL_TAG;
};
BKM_bookmark_s* BKMPLM_open_filename_with_displayed_part_option(const BKM_open_action_s* action, const char* file,
                                                                int displayed_part_option, bool flag,
                                                                PART_load_status_s* status);
void BKMPLM_free_bookmark(BKM_bookmark_s* bookmark);

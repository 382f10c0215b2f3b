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

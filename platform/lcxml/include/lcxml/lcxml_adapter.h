// What the LCXML library hands an adapter module when it writes a document in the module's
// format: the document's meshes, the adapter configuration's options and its message callbacks.
// An adapter module "lcxmlAdapter<FORMAT>" exports LCXML_ADAPTER_ENTRY_POINT; it needs nothing
// else of the library (it links none of it).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// One triangle mesh, placed in the document's space; coordinates are metres.
struct LCXML_adapter_mesh_s {
  const char* name;
  const double* positions;  // x, y, z of each vertex
  size_t vertex_count;
  const uint32_t* triangles;  // three vertex indices (from 0) per triangle, counter-clockwise outside
  size_t triangle_count;
};

using LCXML_adapter_message_fn_t = void (*)(const char* text);

struct LCXML_adapter_input_s {
  const char* document_name;
  const LCXML_adapter_mesh_s* meshes;
  size_t mesh_count;
  // The option of the key set on the configuration, null when it was not set.
  const char* (*ask_option)(const void* context, const char* key);
  const void* option_context;
  // Message callbacks of the configuration (each may be null): log, information, warning, error.
  LCXML_adapter_message_fn_t log;
  LCXML_adapter_message_fn_t information;
  LCXML_adapter_message_fn_t warning;
  LCXML_adapter_message_fn_t error;
};

// Writes the file; 0 on success, else a code of the adapter (the file is then not to be used).
using LCXML_adapter_write_fn_t = int (*)(const LCXML_adapter_input_s* input, const char* file);
#define LCXML_ADAPTER_ENTRY_POINT "LCXML_ADAPTER_write"
}

// Writing LCXML documents to files: the library's function table, adapter configurations of the
// export formats (each written by its adapter module, see lcxml_adapter.h), and documents made
// in memory with their triangle meshes (what a translator hands an export).
#pragma once

#include <lcxml/lcxml.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kora::Lcxml {

using AdapterMessageFn = void (*)(const char* text);

// The option structure of the 3MF adapter: its first four entries are the message callbacks
// (log, information, warning, error); what follows belongs to the adapter and is left zero.
struct ConfigurationOptions3MF {
  AdapterMessageFn m_log = nullptr;
  AdapterMessageFn m_information = nullptr;
  AdapterMessageFn m_warning = nullptr;
  AdapterMessageFn m_error = nullptr;
  void* m_reserved[4] = {};
};

// The callers fill these structures with their format's settings; the library reads only the
// message callbacks of each (the exporters read the rest).
struct ConfigurationOptionsIfc {
  AdapterMessageFn m_log = nullptr;
  AdapterMessageFn m_information = nullptr;
  AdapterMessageFn m_warning = nullptr;
  AdapterMessageFn m_error = nullptr;
  int32_t m_fileFormat = 0;  // 0 IFC2x3, any other IFC4
};

struct ConfigurationOptionsWavefrontObj {
  AdapterMessageFn m_log = nullptr;
  AdapterMessageFn m_information = nullptr;
  AdapterMessageFn m_warning = nullptr;
  AdapterMessageFn m_error = nullptr;
  int32_t m_units = 0;   // 0 mm, 1 in, 2 m, 3 cm, 4 ft, 5 micrometres
  uint8_t m_flags = 0;   // bit of value 2: flatten the assembly
};

}  // namespace Kora::Lcxml

// Codes of the document writer (range 3142000 of the LCXML library).
constexpr int LCXML_ERR_NO_DOCUMENT = 3142010;        // a null document
constexpr int LCXML_ERR_BAD_CONFIGURATION = 3142011;  // a handle the library did not hand out
constexpr int LCXML_ERR_NO_ADAPTER = 3142012;         // the format's adapter module is not loadable
constexpr int LCXML_ERR_CANNOT_WRITE = 3142013;       // the file cannot be written
constexpr int LCXML_ERR_ADAPTER_FAILED = 3142014;     // the adapter refused the document
constexpr int LCXML_ERR_BAD_MESH = 3142015;           // an index past the vertices, or not whole triangles

// An adapter configuration, as the library hands it out (0 for none).
using QKLCXML_adapter_config_t = intptr_t;

// The library's function table, in the order of its entries.
struct QKLCXML_vtbl_t {
  // Writes the document to the file: with a configuration through its format's adapter module
  // ("lcxmlAdapter" and the format name, loaded through the host loader), without one as LCXML.
  // 0 or one of the codes above; the reason is logged.
  int (*write_document)(const Kora::Lcxml::Document* document, const char* file, QKLCXML_adapter_config_t config);
  void (*release_document)(Kora::Lcxml::Document* document);
  // A configuration for the format name ("3MF", "IFC", "OBJ"; any name is kept) and its option
  // structure (may be null; its message callbacks reach the adapter). It lives as long as the process.
  QKLCXML_adapter_config_t (*create_adapter_configuration)(const char* format, const void* options);
  // Sets (or replaces) an option; 0, or LCXML_ERR_BAD_CONFIGURATION.
  int (*set_configuration_option)(QKLCXML_adapter_config_t config, const char* key, const char* value);
};

const QKLCXML_vtbl_t* QKLCXML_ask_pvtbl();

// A new empty document of that name (its root is an "LCXML" object); the caller frees it.
Kora::Lcxml::Document* LCXML_document_create(const char* name);
// Adds a mesh to the document, checking its indices: LCXML_ERR_BAD_MESH leaves the document as it was.
int LCXML_document_add_mesh(Kora::Lcxml::Document* document, Kora::Lcxml::Mesh mesh);

// The configuration's format and its option of the key (null when unset, or for a bad handle).
const char* LCXML_configuration_ask_format(QKLCXML_adapter_config_t config);
const char* LCXML_configuration_ask_option(QKLCXML_adapter_config_t config, const char* key);

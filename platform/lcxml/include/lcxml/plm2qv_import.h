// The host's LCXML product-structure importer: walks the product structure of a document read for
// an application (a JT file's LCXML, for "JT"), asks its caller through callbacks whether the
// document has structure, which part stands for each product revision view and what to import into
// each part, and builds the assembly of those parts; with the reader's queries its callers use.
#pragma once

#include <kora/qf_load_status.h>
#include <kora/tag.h>
#include <kora/units_length.h>
#include <lcxml/lcxml.h>

#include <cstdint>
#include <string>
#include <vector>

// Codes of the importer (3141000 on). The callbacks raise 3141007 and 3141012 themselves.
constexpr int PLM2QV_ERR_NOT_LOADED = 3141001;          // the file gave no document
constexpr int PLM2QV_ERR_NO_ROOT_PRODUCT = 3141002;     // the document names no root product
constexpr int PLM2QV_ERR_NO_FILENAME = 3141007;         // no file name could be made for a view
constexpr int PLM2QV_ERR_MONOLITHIC = 3141011;          // a JT file without product structure
constexpr int PLM2QV_ERR_PART_NOT_REQUIRED = 3141012;   // the view needs no part of its own

// Message types of the importer's messages.
constexpr int PLM2QV_MESSAGE_INFORMATION = 1;
constexpr int PLM2QV_MESSAGE_WARNING = 2;
constexpr int PLM2QV_MESSAGE_ERROR = 3;

// One run of the importer as its callbacks see it: the document, the part of the root product and
// the messages added so far.
struct PLM2QV_import_s {
  struct Message {
    int type = 0;
    std::string text;
    const Kora::Lcxml::Object* object = nullptr;
  };
  const Kora::Lcxml::Document* document = nullptr;
  tag_t top_part = NULL_TAG;
  std::vector<Message> messages;
};

// Whether the document (its root element) has product structure worth importing.
using PLM2QV_structure_test_fn_t = bool (*)(const Kora::Lcxml::Object* root, void* user_context);
// The part that stands for a product revision view below the root, NULL_TAG for none; raising
// PLM2QV_ERR_PART_NOT_REQUIRED leaves the view (and what is below it) out of the assembly.
using PLM2QV_create_part_fn_t = tag_t (*)(PLM2QV_import_s* import, const Kora::Lcxml::Object* view,
                                          void* user_context);
// Imports the feature data of the view's part; `uri` names the part's external file (read with
// PART_ask_ext_uri_data). False when nothing was imported.
using PLM2QV_feature_data_fn_t = bool (*)(const Kora::Lcxml::Object* view, const char* uri, tag_t part,
                                          QF_PART_load_status_s* status, void* user_context);
// The PMI of one product into its part; the PMI of the whole document into the top part.
using PLM2QV_product_pmi_fn_t = void (*)(tag_t part, const Kora::Lcxml::Object* view, void* user_context);
using PLM2QV_document_pmi_fn_t = void (*)(tag_t top_part, const Kora::Lcxml::Document* document, void* user_context);

struct PLM2QV_options_s {
  const char* application = nullptr;        // the application the document is read for
  const char* label_application = nullptr;  // whose ApplicationRef labels name parts
  uint8_t reserved[8] = {};
  int structure_kind = 0;  // 2: the instance graph (the only kind read here)
  int instance_kind = 0;   // 1: instances placed by their transforms (the only kind read here)
  int reserved_value = 0;
  bool build_assembly = false;  // make a component for each instance whose view got a part
  PLM2QV_structure_test_fn_t structure_test = nullptr;
  PLM2QV_create_part_fn_t create_part = nullptr;
  PLM2QV_feature_data_fn_t import_feature_data = nullptr;
  PLM2QV_product_pmi_fn_t import_product_pmi = nullptr;
  PLM2QV_document_pmi_fn_t import_document_pmi = nullptr;
  void* user_context = nullptr;
  int message_level = 0;  // messages of this type and above are written to the system log (0: none)
  QF_PART_load_status_s* load_status = nullptr;
  void* import_argument = nullptr;  // handed on by the caller; read by nothing here
};

void PLM2QV_init_options(PLM2QV_options_s* options);

// Imports the file's product structure under the part occurrence of its top part (the root
// product's part):
// 1. loads the document for the options' application (PLM2QV_ERR_NOT_LOADED when none; a JT file
//    with no LCXML of its own raises PLM2QV_ERR_MONOLITHIC);
// 2. asks the structure test; without structure only the root product is imported;
// 3. with structure, walks the instance graph from the root product depth first: each instance
//    (`Instance` with `partRef` and an optional `transform`, sixteen numbers by rows with its
//    translation in metres) of a view's `instanceRefs` gets the part of its view (asked once per
//    view) and, with `build_assembly`, a component of it in its parent's part;
// 4. asks the feature data of every view that has a part, the root first, then the product PMI
//    hook of each of them and the document PMI hook of the top part.
// Errors of the callbacks go on (a PLM2QV_ERR_PART_NOT_REQUIRED of the part creation is taken).
// Answers the messages the run collected.
std::vector<PLM2QV_import_s::Message> PLM2QV_import_lcxml(const char* file, tag_t occ_part,
                                                         const PLM2QV_options_s& options);

// The length unit an object's coordinates are given in: the `units` attribute of the object or of
// the nearest ancestor that has one, metres when none does.
UNITS_length_e PLM2QV_ask_units(const Kora::Lcxml::Object* object);
// Writes the object (its type and attributes) to the system log.
void PLM2QV_print_lcxml_object(const Kora::Lcxml::Object* object);
void PLM2QV_add_message_with_object(PLM2QV_import_s* import, int type, const char* message,
                                    const Kora::Lcxml::Object* object);
// The `label` of the object's first `ApplicationRef` child of the application (an SM text the
// caller frees); false and null when it has none.
bool PLM2QV_ask_label_value_from_app(const Kora::Lcxml::Object* object, const char* application, char** label);
// The external URI of a file ("file://" and the file) and the file it names (an SM text, null for
// a URI of no file).
std::string PLM2QV_make_file_uri(const char* file);
char* PART_ask_ext_uri_data(const char* uri);

// Import of a JT-derived part's PMI and wireframe reference geometry from the LCXML document of
// its JT file, the markers it leaves on the part, and its switches.
#pragma once

#include <kora/tag.h>
#include <lcxml/lcxml_pmi.h>

namespace Kora::Part::ForeignJt {

// The document could not be loaded; the import was undone.
constexpr int PART_JT_ERR_LCXML_NOT_LOADED = 641128;

// Imports what the request asks (copied; wireframe and PMI, then the host import's two further
// flags and value) into the part, from the object or, without one, from the JT file read as an
// LCXML document. The top part alone (or any part without one) gets the PMI views. The host
// import's error codes come back in `error_count` and an SM array `errors` (null for none). Answers
// 0, or the code of the failure that was undone to the mark "Import PMI from JT".
int ImportPmiAndRefGeometry(tag_t part, tag_t top_part, const char* jt_file, const Lcxml::Object* object,
                            const PART_lcxml_import_request_s& request, int* error_count, int** errors);

// The switches QKII_JT_DISABLE_PMI_IMPORT (or the PMI option never) and
// QKII_JT_DISABLE_WIREFRAME_REF_GEOMETRY_IMPORT; each logs its outcome on its first ask.
bool IsPmiImportDisabled();
bool IsWireframeImportDisabled();
// Forgets that the switches were logged, as at process start (tests).
void ResetPmiImportSwitches();

// The markers of the part.
bool IsWireframeImported(tag_t part);
bool IsPmiImported(tag_t part);
void SetPmiImported(tag_t part, bool imported);
void SetWireframeImported(tag_t part, int value);

}  // namespace Kora::Part::ForeignJt

// The host program's export demo (export_demo.cpp).
#pragma once

// Exports a small facetted assembly to OBJ, 3MF and IFC through the library's exporters and reads
// each file back, printing its meshes, vertices, faces and box. Reports failures on standard
// error; never raises.
void BRAKKA_HOST_run_export_demo();

// Host solids and their faces and edges from kernel bodies: the solid of an imported kernel body
// and the sub-entity builder shared by the solid-making routines.
#pragma once

#include <brakka_export.h>

// The host solid of an imported kernel body (colour from the body's colour attribute, else 0),
// with its faces and edges; a failure of the sub-entities goes to qxerr.
BRAKKA_EXTERN_C void es_ftn_create_import_solid(const int* kernel_body, unsigned int* solid);

namespace Kora::QX {
// Makes a host sub-entity: subtype, colour, kernel tag, new host tag out.
using SubentityCreator = void (*)(int subtype, int colour, int kernel_tag, unsigned int* entity);
// The faces, then the edges of the kernel body as sub-entities of the host solid, made by the
// creator with the solid's layer, blank status, width and font (faces: colour 32767 and display
// settings inherited from the solid); a solid without grid counts takes those of its first face
// that has some. Answers 0, or a failure's code less 820000.
int BuildSolidSubentities(unsigned int solid, int kernel_body, SubentityCreator creator);
}  // namespace Kora::QX

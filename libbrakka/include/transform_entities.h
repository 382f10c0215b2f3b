// The transform of objects: moving or copying a list of objects of a part by a 3 x 4 matrix under
// one undo mark, with small status codes instead of raised errors.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Modes, layer choices and trace choices of transform_entities.
constexpr int TRANSFORM_MOVE = 1;
constexpr int TRANSFORM_MOVE_WITH_PARENTS = -1;
constexpr int TRANSFORM_COPY = 2;
constexpr int TRANSFORM_KEEP_LAYER = 0;
constexpr int TRANSFORM_WORK_LAYER = -1;
constexpr int TRANSFORM_TRACE = 1;
constexpr int TRANSFORM_NO_TRACE = 2;

// Status codes of transform_entities.
constexpr int TRANSFORM_OK = 0;
constexpr int TRANSFORM_NO_OBJECTS = 1;         // count below 1
constexpr int TRANSFORM_BAD_OPTION = 2;         // mode, layer or trace out of range
constexpr int TRANSFORM_NOT_TRANSFORMABLE = 3;  // an object that cannot be transformed
constexpr int TRANSFORM_NOT_SHEARABLE = 4;      // a matrix that is no similarity for an object that cannot shear
constexpr int TRANSFORM_OCCURRENCE = 11;        // an occurrence given for a move (or host error 660002)
constexpr int TRANSFORM_SKETCH = 12;            // a sketch, or a curve or point of one, given for a move

// Moves (mode 1 or -1: -1 also transforms the parents of parametric objects without asking) or
// copies (mode 2) the objects by the matrix (12 doubles by rows: the linear part and the
// translation in the last column; a 4 x 4 matrix by rows may be passed, its last row is not read).
// layer: 0 keeps each object's layer, -1 puts the results on the work layer, 1 to 256 on that
// layer. trace 1 draws a line from the old to the new place of every point and curve end (each
// place once) and collects the lines in a new group, handed back in `group`; trace 2 draws none.
// For a copy, results holds the copies of the ordinary objects in input order from position 0,
// then those of the weld symbols and other objects copied one at a time (0 for an object the
// transform left out, and for a group none of whose members was copied: it gets no empty copy).
// A group's copy holds the copies of its members, nested groups included, in whatever order the
// groups were given; a move leaves results alone. A move of an occurrence (11) or of a sketch
// or a point or curve of one (12) is refused before anything changes, unless the move-object
// options say to go on without asking. Runs under the undo mark "Transform Objects": a host error
// during the transform undoes to it and is turned into a status (5 to 11) or, for a code without
// one, passed on after the undo; any other failure during the transform is passed on after the
// undo as well.
extern "C" BRAKKA_EXPORT void transform_entities(const double* matrix, const tag_t* tags, int count, int mode,
                                                 int layer, int trace, tag_t* results, tag_t* group, int* status);

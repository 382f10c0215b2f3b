// The host kernel-utility library's questions about kernel faces.
#pragma once

// Which parameters of the face's surface the face runs all the way round: 1 the first, 2 the
// second, 3 both, 0 neither (a parameter that is not periodic never counts). Not a face: the host
// error 820000 + the kernel's code.
int QWP_FACE_ask_periodicity(int face);

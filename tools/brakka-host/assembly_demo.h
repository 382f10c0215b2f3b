// The host program's assembly demo (assembly_demo.cpp).
#pragma once

// Builds a small assembly, saves and reopens it, lists each occurrence's bodies with their face
// counts and bounding boxes in the assembly's model units, and prints its mass properties. Reports failures on standard error;
// never raises.
void BRAKKA_HOST_run_assembly_demo();

// Parts made from foreign files: whether a file specification is of a foreign file type, and the
// native part file name the host gives the part it makes from such a file.
#pragma once

// Whether the spec names a file of a registered foreign file type (QY_ask_foreign_file_type).
bool PART_is_foreign_file_type(const char* file_spec);
// For a foreign spec: true, and `*native` receives the spec with its extension replaced by ".prt"
// (a new SM text the caller frees). False, `*native` null, for a null or other spec.
bool PART_map_foreign_name(const char* file_spec, char** native);

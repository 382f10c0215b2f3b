// The host's statistics printers of its managers, each writing a short report to a stream:
// the block store and the process, the object manager, the memory areas, tags, undo, the part
// library's indexed kernel data and the facet data of JT parts.
#pragma once

#include <cstdio>

void STATS_print_bsm_process_statistics(FILE* stream);
void STATS_print_bsm_statistics(FILE* stream);
void STATS_print_om_statistics(FILE* stream);
void STATS_print_sm_statistics(FILE* stream);
void STATS_print_tag_statistics(FILE* stream);
void STATS_print_undo_statistics(FILE* stream);
void STATS_print_part_indexed_kernel_data_statistics(FILE* stream);
void STATS_print_jt_facet_statistics(FILE* stream);

// Statistics printers over the host managers' own figures.
#include <kora/om.h>
#include <kora/prfmon_host.h>
#include <kora/sm.h>
#include <kora/stat_printers.h>

#include <cinttypes>

void STATS_print_bsm_process_statistics(FILE* stream) {
  if (stream == nullptr) return;
  SYS_process_statistics_s p{};
  SYS_ask_process_statistics(&p);
  std::fprintf(stream,
               "BSM process statistics\n  address space %" PRIu64 "\n  virtual memory %" PRIu64 "\n  image max %" PRIu64
               "\n  working set %" PRIu64 "\n\n",
               p.address_space, p.virtual_memory, p.image_max, p.working_set);
}

void STATS_print_bsm_statistics(FILE* stream) {
  if (stream == nullptr) return;
  BSM_statistics_s b{};
  BSM_ask_statistics(&b);
  std::fprintf(stream, "BSM statistics\n  in use %" PRIu64 "\n  max %" PRIu64 "\n  watermark %" PRIu64 "\n\n", b.in_use,
               b.max, b.watermark);
}

void STATS_print_om_statistics(FILE* stream) {
  if (stream == nullptr) return;
  uint64_t in_use = 0, max = 0, undo_in_use = 0, undo_max = 0;
  OM_ask_statistics(&in_use, &max, &undo_in_use, &undo_max);
  std::fprintf(stream,
               "OM statistics\n  in use %" PRIu64 "\n  max %" PRIu64 "\n  undo in use %" PRIu64 "\n  undo max %" PRIu64
               "\n\n",
               in_use, max, undo_in_use, undo_max);
}

void STATS_print_sm_statistics(FILE* stream) {
  if (stream == nullptr) return;
  std::fprintf(stream, "SM statistics (%d areas)\n", SM_ask_area_count());
  for (SM_area_t area = SM_next_area(SM_NULL_AREA); area != SM_NULL_AREA; area = SM_next_area(area)) {
    SM_area_statistics_s s{};
    if (!SM_ask_area_statistics(area, &s)) continue;
    std::fprintf(stream, "  %s: persistent %" PRIu64 ", transient %" PRIu64 "\n", s.name ? s.name : "?",
                 s.persistent_in_use, s.transient_in_use);
  }
  std::fputs("\n", stream);
}

// The tag table, undo and the part library keep their figures inside the object manager here.
void STATS_print_tag_statistics(FILE* stream) {
  if (stream != nullptr) std::fputs("Tag statistics\n\n", stream);
}
void STATS_print_undo_statistics(FILE* stream) {
  if (stream == nullptr) return;
  uint64_t in_use = 0, max = 0, undo_in_use = 0, undo_max = 0;
  OM_ask_statistics(&in_use, &max, &undo_in_use, &undo_max);
  std::fprintf(stream, "Undo statistics\n  in use %" PRIu64 "\n  max %" PRIu64 "\n\n", undo_in_use, undo_max);
}
void STATS_print_part_indexed_kernel_data_statistics(FILE* stream) {
  if (stream != nullptr) std::fputs("Indexed kernel data statistics\n\n", stream);
}
void STATS_print_jt_facet_statistics(FILE* stream) {
  if (stream != nullptr) std::fputs("JT facet statistics\n\n", stream);
}
